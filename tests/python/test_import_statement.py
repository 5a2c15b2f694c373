"""The worked importer example: it refuses a statement with errors, naming
each finding with its line and hint, and otherwise lists what it would
import. Its whole output is compared."""

import os
import pathlib
import subprocess
import sys

import pytest

import ofx_analyzer
from conftest import FIXTURES, ROOT, SAMPLE

SCRIPT = ROOT / "examples" / "import_statement.py"
CLEAN = pathlib.Path(__file__).resolve().parent / "fixtures" / "clean.ofx"


def run(*arguments):
    environment = dict(os.environ, PYTHONPATH=str(pathlib.Path(ofx_analyzer.__file__).parent))
    done = subprocess.run([sys.executable, str(SCRIPT), *map(str, arguments)], capture_output=True, text=True,
                          env=environment, check=False, cwd=ROOT)
    return done.returncode, done.stdout, done.stderr


def test_a_clean_statement_lists_its_transactions():
    assert run("--validate", CLEAN.relative_to(ROOT)) == (0, (
        "2026-11-02  DE0012345     CREDIT           1500.00  F1          Salary & bonus\n"
        "2026-11-03  DE0012345     DEBIT              -12.5  F2          Caf\u00e9 Lumi\u00e8re\n"
        "2026-11-04  DE0012345     DEBIT              -0.75  F3          Payee name\n"
        "2026-11-30  DE0012345     FEE                 0.00  F4          Odd date\n"
        "tests/python/fixtures/clean.ofx: 4 transactions would be imported\n"), "")


@pytest.mark.parametrize("arguments, stderr", [
    (["examples/sample.ofx"],
     "examples/sample.ofx:77: <TOTAL> should be greater than or equal to zero in <SELLMF>\n"
     "examples/sample.ofx:96: <TRNAMT> should be less than or equal to zero in <STMTTRN>\n"
     "examples/sample.ofx:58: TOTAL calculation incorrect for <BUYSTOCK>\n"
     "examples/sample.ofx: refused, nothing imported\n"),
    (["--validate", "tests/api/fixtures/bank.ofx"],
     "tests/api/fixtures/bank.ofx:55: <TRNAMT> should be less than or equal to zero in <STMTTRN>\n"
     "tests/api/fixtures/bank.ofx:71: <DTPOSTED>2026113 is not a date: a date has eight digits (YYYYMMDD) or more"
     " (write dates as YYYYMMDD or YYYYMMDDHHMMSS, e.g. 20261114)\n"
     "tests/api/fixtures/bank.ofx: refused, nothing imported\n"),
    (["tests/api/fixtures/broken.ofx"],
     "tests/api/fixtures/broken.ofx:81: End tag closes no open aggregate"
     " (</STMTRSX> closes nothing; open: OFX > BANKMSGSRSV1 > STMTTRNRS > STMTRS)\n"
     "tests/api/fixtures/broken.ofx:82: End tag does not close the innermost open aggregate"
     " (</STMTTRNRS> comes while <STMTRS> of line 29, column 1 is still open;"
     " open: OFX > BANKMSGSRSV1 > STMTTRNRS > STMTRS)\n"
     "tests/api/fixtures/broken.ofx: refused, nothing imported\n"),
])
def test_a_statement_with_errors_is_refused(arguments, stderr):
    assert run(*arguments) == (1, "", stderr)


def test_a_file_that_cannot_be_read_is_no_statement():
    assert run("examples/no-such.ofx") == (2, "", "examples/no-such.ofx: cannot read: No such file or directory\n")


def test_the_readmes_python_example_runs_as_printed():
    readme = (ROOT / "README.md").read_text(encoding="utf-8")
    example = readme.split("```python\n", 1)[1].split("```\n", 1)[0]
    environment = dict(os.environ, PYTHONPATH=str(pathlib.Path(ofx_analyzer.__file__).parent))
    done = subprocess.run([sys.executable, "-c", example], capture_output=True, text=True, env=environment,
                          check=False, cwd=ROOT)
    assert done.returncode == 0, done.stderr
    lines = done.stdout.splitlines()
    assert lines[0] == "completed False"
    assert "2026-11-03 00:00:00 -1032.95 T1001" in lines
