"""A statement large enough that the view is read in parts at once: every
transaction, security and position is found, in file order, each at the
line of its start tag, in each layout the files come in."""

import re
import subprocess

import pytest

import ofx_analyzer
from conftest import PROGRAM

GENERATOR = PROGRAM.parent / "ofx-generate-statement"


@pytest.mark.parametrize("layout", [[], ["--layout", "dense"], ["--xml"], ["--layout", "oneline"]])
def test_every_item_of_a_large_statement_stands_at_its_line(layout, tmp_path):
    path = tmp_path / "large.ofx"
    summary = subprocess.run([str(GENERATOR), *layout, "--faults", "0.01", "3000000", str(path)],
                             capture_output=True, text=True, check=True).stdout
    investment, bank = map(int, re.search(r"(\d+) investment transactions, (\d+) bank transactions", summary).groups())
    result = ofx_analyzer.analyze(path)
    assert result.status == "completed" and result.findings
    assert len(result.transactions) == investment + bank
    lines = path.read_bytes().split(b"\n")
    for items in (result.transactions, result.securities, result.positions):
        assert items
        assert [item.line for item in items] == sorted(item.line for item in items)
        for item in items:
            assert f"<{item.aggregate}>".encode() in lines[item.line - 1], item
    assert all(t.fitid and t.posted is not None for t in result.transactions)
    # Every transaction has its amount but those that move no money.
    assert {t.aggregate for t in result.transactions if t.amount is None} == {"SPLIT", "TRANSFER"}
    assert {t.statement for t in result.transactions} <= set(range(len(result.statements)))
    # A finding about a transaction stands at a line of that transaction.
    fitids_at = {}
    for transaction in result.transactions:
        fitids_at.setdefault(transaction.line, set()).add(transaction.fitid)
    named = [f for f in result.findings if f.fitid and f.aggregate != "<SECINFO>"]
    assert named
    for finding in named:
        assert finding.fitid in fitids_at.get(finding.line, set()), finding
