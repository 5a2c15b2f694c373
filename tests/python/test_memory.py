"""Results own their memory and give it back: many calls leave the process
no larger than a few calls do."""

import gc

import ofx_analyzer
from conftest import FIXTURES, SAMPLE


def resident_kib():
    with open("/proc/self/status", encoding="ascii") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise AssertionError("no VmRSS in /proc/self/status")


def test_ten_thousand_calls_do_not_grow_the_process():
    sources = [SAMPLE, FIXTURES / "bank.ofx", (FIXTURES / "broken.ofx").read_bytes()]
    def run(calls):
        for i in range(calls):
            result = ofx_analyzer.analyze(sources[i % 3], validate=i % 2 == 0)
            assert result.status in ("completed", "failed-parse")
            [t.amount for t in result.transactions], [f.as_dict() for f in result.findings]
        gc.collect()
    run(500)
    before = resident_kib()
    run(10_000)
    grown = resident_kib() - before
    # A leak of even 100 bytes a call would show as 1 MB.
    assert grown < 1024, f"resident memory grew by {grown} KiB over 10,000 calls"
