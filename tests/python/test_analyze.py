"""The module's results: their fields against a golden file, bytes against a
path, failures, validation, the command line's JSON form, and threads."""

import concurrent.futures
import datetime
import decimal
import inspect
import json
import os
import subprocess
import _thread
import threading
import weakref

import pytest

import ofx_analyzer
from conftest import FIXTURES, GOLDEN, PROGRAM, SAMPLE


def plain(value):
    """A result's value as JSON can hold it, its Python type kept in the text."""
    if isinstance(value, (datetime.datetime, decimal.Decimal)):
        return repr(value)
    if isinstance(value, list):
        return [plain(item) for item in value]
    if value is None or isinstance(value, (str, int, bool)):
        return value
    return {name: plain(getattr(value, name)) for name in dir(value)
            if not name.startswith("_") and not callable(getattr(value, name))}


def dump(result):
    return {name: plain(getattr(result, name)) for name in (
        "ok", "status", "error", "parser_passed", "charset", "parser_errors", "findings",
        "statements", "transactions", "securities", "positions")}


@pytest.mark.parametrize("name, source, options", [
    ("sample", SAMPLE, {}),
    ("bank-validated", FIXTURES / "bank.ofx", {"validate": True}),
])
def test_result_fields_match_the_golden_file(name, source, options):
    expected = json.loads((GOLDEN / f"{name}.json").read_text(encoding="utf-8"))
    assert dump(ofx_analyzer.analyze(str(source), **options)) == expected


def test_values_have_python_types():
    result = ofx_analyzer.analyze(FIXTURES / "bank.ofx")
    first, second, third, odd = result.transactions
    assert first.posted == datetime.datetime(2026, 11, 2)
    assert first.posted.tzinfo is None
    assert second.posted == datetime.datetime(2026, 11, 3, 14, 30, 15, 250000, tzinfo=datetime.timezone.utc)
    assert second.posted.tzname() == "EST"
    assert third.posted.utcoffset() == datetime.timedelta(hours=5, minutes=30)
    assert [t.amount for t in result.transactions] == [
        decimal.Decimal("1500.00"), decimal.Decimal("-12.5"), decimal.Decimal("0.75"), decimal.Decimal("0.00")]
    assert second.name == "Caf\u00e9 Lumi\u00e8re" and first.name == "Salary & bonus"
    assert odd.posted is None and odd.posted_text == "2026113"


def test_bytes_give_what_their_path_gives():
    for source in (SAMPLE, FIXTURES / "bank.ofx", FIXTURES / "broken.ofx"):
        data = source.read_bytes()
        from_path = dump(ofx_analyzer.analyze(source))
        for content in (data, bytearray(data), memoryview(data)):
            assert dump(ofx_analyzer.analyze(content)) == from_path


def test_a_file_that_fails_the_parser():
    result = ofx_analyzer.analyze(FIXTURES / "broken.ofx")
    assert not result.ok and not result.parser_passed
    assert result.status == "failed-parse"
    assert [(e.code, e.severity, e.type, e.line) for e in result.parser_errors] == [
        (104, "E", "S", 81), (103, "E", "S", 82)]
    assert "</STMTRSX>" in result.parser_errors[0].other_info
    assert result.transactions == [] and result.findings == []


def test_failures_are_results_and_bad_options_raise(tmp_path):
    missing = ofx_analyzer.analyze(tmp_path / "missing.ofx")
    assert (missing.ok, missing.status) == (False, "failed-read")
    assert missing.error == "cannot read: No such file or directory"
    with pytest.raises(ValueError, match="no-such-check"):
        ofx_analyzer.analyze(SAMPLE, select=["no-such-check"])
    with pytest.raises(TypeError):
        ofx_analyzer.analyze(42)
    with pytest.raises(TypeError):
        ofx_analyzer.analyze(SAMPLE, ignore=[1])


@pytest.mark.parametrize("arguments, keywords", [
    ((), {}),
    ((SAMPLE, True), {}),
    ((SAMPLE,), {"validated": True}),
    ((SAMPLE,), {"source": SAMPLE}),
    ((SAMPLE,), {"validate": "yes"}),
    ((SAMPLE,), {"write_parser_outputs": []}),
], ids=["no-source", "two-positional", "unknown-keyword", "source-twice", "validate-a-string", "outputs-a-list"])
def test_arguments_the_call_refuses(arguments, keywords):
    with pytest.raises(TypeError):
        ofx_analyzer.analyze(*arguments, **keywords)


def test_arguments_are_read_by_name_and_as_truth_values():
    bank = FIXTURES / "bank.ofx"
    validated, plain_run = dump(ofx_analyzer.analyze(bank, validate=True)), dump(ofx_analyzer.analyze(bank))
    assert validated != plain_run
    assert dump(ofx_analyzer.analyze(source=bank, validate=1)) == validated
    assert dump(ofx_analyzer.analyze(bank, validate=None, select=None, ignore=None)) == plain_run
    assert str(inspect.signature(ofx_analyzer.analyze)) == (
        "(source, *, validate=False, select=None, ignore=None, write_parser_outputs=False)")


def test_each_list_is_made_once_and_the_attributes_are_read_only():
    result = ofx_analyzer.analyze(SAMPLE)
    for name in ("parser_errors", "findings", "statements", "transactions", "securities", "positions"):
        assert getattr(result, name) is getattr(result, name), name
    assert result.transactions and result.transactions[0] is result.transactions[0]
    for name in ("ok", "status", "findings"):
        with pytest.raises(AttributeError):
            setattr(result, name, None)


def test_validation_gives_findings_with_hints():
    plain_run = ofx_analyzer.analyze(FIXTURES / "bank.ofx")
    validated = ofx_analyzer.analyze(FIXTURES / "bank.ofx", validate=True)
    standard = [f for f in validated.findings if f.check not in {f.check for f in plain_run.findings}]
    assert standard, "the odd date breaks the standard's date type"
    for finding in standard:
        assert finding.hint and finding.line and finding.message
    assert {f.check for f in standard} == {"value-date"}


@pytest.mark.parametrize("select, ignore, checks", [
    (None, None, ["sign", "sign", "total"]),
    (["total"], None, ["total"]),
    ("sign,total", None, ["sign", "sign", "total"]),
    (None, ["sign"], ["total"]),
])
def test_select_and_ignore_choose_the_checks(select, ignore, checks):
    result = ofx_analyzer.analyze(SAMPLE, select=select, ignore=ignore)
    assert sorted(f.check for f in result.findings) == checks


@pytest.mark.parametrize("source, validate", [
    (SAMPLE, False), (FIXTURES / "bank.ofx", True), (FIXTURES / "duplicate.ofx", False)])
def test_as_dict_is_the_command_lines_json(source, validate, tmp_path):
    copy = tmp_path / source.name
    copy.write_bytes(source.read_bytes())
    command = [str(PROGRAM), "--format=json", "--no-parser-output"] + (["--validate"] if validate else [])
    line = subprocess.run(command + [str(copy)], capture_output=True, check=False).stdout
    expected = json.loads(line)["findings"]
    assert expected, "the case has findings to compare"
    assert [f.as_dict() for f in ofx_analyzer.analyze(copy, validate=validate).findings] == expected


def test_related_places_point_at_the_first_use():
    duplicate, = [f for f in ofx_analyzer.analyze(FIXTURES / "duplicate.ofx").findings
                  if f.check == "fitid-uniqueness"]
    assert (duplicate.fitid, duplicate.line) == ("F1", 48)
    assert [(r.line, r.column) for r in duplicate.related] == [(44, 1)]
    assert "F1" in duplicate.related[0].message


def test_parser_outputs_are_written_only_when_asked(sample_copy):
    ofx_analyzer.analyze(sample_copy)
    assert sorted(p.name for p in sample_copy.parent.iterdir()) == ["sample.ofx"]
    ofx_analyzer.analyze(sample_copy, write_parser_outputs=True)
    assert sorted(p.name for p in sample_copy.parent.iterdir()) == ["sample.OR1", "sample.ofx"]


def test_eight_threads_at_once_give_what_one_gives():
    sources = [SAMPLE, FIXTURES / "bank.ofx", FIXTURES / "broken.ofx"] * 40
    alone = [dump(ofx_analyzer.analyze(source)) for source in sources]
    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        together = list(pool.map(lambda source: dump(ofx_analyzer.analyze(source)), sources))
    assert together == alone


def test_threads_get_the_lock_back_beside_other_python_work():
    # More threads than most machines have processors, threads that end right
    # after a call, and a thread that holds the lock for pure Python work
    # meanwhile: each call still gives what it gives alone, and all end.
    sources = [SAMPLE, FIXTURES / "bank.ofx", (FIXTURES / "broken.ofx").read_bytes()] * 16
    alone = [dump(ofx_analyzer.analyze(source)) for source in sources]
    together = [None] * len(sources)
    stop = threading.Event()

    def busy():
        while not stop.is_set():
            sum(range(10_000))

    def analyse(first):
        for index in range(first, len(sources), 24):
            together[index] = dump(ofx_analyzer.analyze(sources[index]))

    worker = threading.Thread(target=busy)
    worker.start()
    threads = [threading.Thread(target=analyse, args=(first,)) for first in range(24)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    stop.set()
    worker.join()
    assert together == alone


def test_a_child_forked_while_threads_analyse_goes_on_analysing():
    # The child has none of the parent's threads, whatever they held.
    stop = threading.Event()

    def analyse():
        while not stop.is_set():
            ofx_analyzer.analyze(SAMPLE)

    threads = [threading.Thread(target=analyse) for _ in range(6)]
    for thread in threads:
        thread.start()
    try:
        statuses = []
        for _ in range(10):
            child = os.fork()
            if child == 0:
                results = [ofx_analyzer.analyze(SAMPLE) for _ in range(20)]
                os._exit(0 if all(r.status == "completed" for r in results) else 1)
            statuses.append(os.waitpid(child, 0)[1])
    finally:
        stop.set()
        for thread in threads:
            thread.join()
    assert statuses == [0] * 10


def test_a_result_is_the_modules_own_object_and_its_lists_outlive_it():
    result = ofx_analyzer.analyze(SAMPLE)
    assert isinstance(result, ofx_analyzer.Result) and type(result).__module__ == "ofx_analyzer"
    assert weakref.ref(result)() is result
    with pytest.raises(TypeError):
        ofx_analyzer.Result()
    findings, transactions = result.findings, result.transactions
    texts = [f.as_dict() for f in findings], [(t.fitid, t.amount) for t in transactions]
    gone = weakref.ref(result)
    del result
    assert gone() is None
    assert ([f.as_dict() for f in findings], [(t.fitid, t.amount) for t in transactions]) == texts


@pytest.mark.parametrize("jobs", [1, 3, 0])
def test_analyze_many_gives_in_order_what_analyze_gives(jobs, tmp_path):
    sources = [SAMPLE, str(FIXTURES / "bank.ofx"), (FIXTURES / "broken.ofx").read_bytes(),
               tmp_path / "missing.ofx", FIXTURES / "duplicate.ofx"] * 3
    for options in ({}, {"validate": True, "ignore": "sign"}):
        expected = [dump(ofx_analyzer.analyze(source, **options)) for source in sources]
        assert [dump(r) for r in ofx_analyzer.analyze_many(iter(sources), jobs=jobs, **options)] == expected
    assert ofx_analyzer.analyze_many([], jobs=jobs) == []


def test_analyze_many_refuses_what_analyze_refuses_before_any_file():
    with pytest.raises(ValueError, match="unknown check: nope"):
        ofx_analyzer.analyze_many([], select=["sign", "nope"])
    with pytest.raises(TypeError):
        ofx_analyzer.analyze_many([SAMPLE, 7])
    with pytest.raises(TypeError):
        ofx_analyzer.analyze_many([SAMPLE], jobs=-1)
    for one in (str(SAMPLE), SAMPLE, SAMPLE.read_bytes()):
        with pytest.raises(TypeError, match="iterable of sources"):
            ofx_analyzer.analyze_many(one)


def test_analyze_many_stops_at_ctrl_c():
    # One job over 20,000 files takes about a second; the interrupt comes
    # after a tenth of that.
    timer = threading.Timer(0.1, _thread.interrupt_main)
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            ofx_analyzer.analyze_many([SAMPLE] * 20_000, jobs=1)
    finally:
        timer.cancel()


def test_every_public_name_has_a_docstring():
    names = [ofx_analyzer.analyze, ofx_analyzer.analyze_many, ofx_analyzer.check_ids, ofx_analyzer]
    for name in dir(ofx_analyzer):
        value = getattr(ofx_analyzer, name)
        if isinstance(value, type):
            names.append(value)
            names.extend(getattr(value, attribute) for attribute in vars(value) if not attribute.startswith("_"))
    for value in names:
        assert (getattr(value, "__doc__", None) or "").strip(), value
