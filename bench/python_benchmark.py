#!/usr/bin/env python3
"""The Python module's speed against its two targets.

  large: analyze() from Python on a generated statement (10 MB unless told)
         against the command line over the same file, both writing no parser
         outputs. The yardstick is `ofx-analyzer --no-parser-output -q
         --format=json FILE`: like analyze(), that run places every finding
         in the file and gives it as data (analyze()'s Finding.as_dict() is
         its JSON). The plain text run (`-q` alone, which places nothing) is
         shown beside it. Target: at most 1.2 times the JSON run.
  small: 8 Python threads over 1,000 small statements (about 7 KB) against
         one thread doing the same; target: at least 5 times faster. The
         threads take the next file from one list they share, as the workers
         of a queue of work do. Each call reads what an importer reads first,
         the result's .ok and its number of findings, so that the work done
         for them is measured. Beside it stand the same run with the files
         dealt out beforehand, every 8th to each thread (there the slowest
         thread sets the pace, and this machine's processors differ), the
         same calls through concurrent.futures.ThreadPoolExecutor(8).map,
         and analyze_many(files, jobs=8), which analyses them on the
         library's own threads. Last, the threads over 4 times the files
         (each file 4 times): starting 8 Python threads takes a millisecond
         or two of the run, the same whatever the files, and the further
         files show how the calls themselves scale.

Every figure is a median over turns, and each ratio the median of the
ratios pair by pair: a turn times both sides one after the other, the first
of them changing from turn to turn, so that the machine's drift moves both.
The least and greatest ratio say how noisy the machine was.

Beside the threads' ratio stands the same shape of work with nothing of this
module in it: 8 threads against one over as many SHA-256 hashes, each taking
about as long as one small file's analyze() and each releasing the lock of
the interpreter as analyze() does. That ceiling is what this machine and
this interpreter gave at the time; the module cannot beat it.

  PYTHONPATH=build/python /usr/bin/python3 bench/python_benchmark.py [--smoke] [--build build]
"""

import argparse
import concurrent.futures
import hashlib
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time


def seconds(action):
    start = time.perf_counter()
    action()
    return time.perf_counter() - start


class Pairs:
    """Times of a measured side and of its yardstick, taken turn by turn."""

    def __init__(self, turns, measured, yardstick):
        self.measured, self.yardstick = [], []
        for turn in range(turns):
            if turn % 2 == 0:
                self.measured.append(seconds(measured))
                self.yardstick.append(seconds(yardstick))
            else:
                self.yardstick.append(seconds(yardstick))
                self.measured.append(seconds(measured))
        self.ratios = [a / b for a, b in zip(self.measured, self.yardstick)]

    def ratio(self):
        return statistics.median(self.ratios)

    def spread(self):
        return f"{min(self.ratios):.2f} to {max(self.ratios):.2f}"


def in_threads(count, items, action, dealt=False):
    """Runs action over items on count threads (the calling thread when 1),
    each taking the next item of one shared iterator, or, when dealt, its
    own every count-th item."""
    def each(part):
        for item in part:
            action(item)

    if count == 1:
        each(items)
        return
    shared = iter(items)
    parts = [items[index::count] if dealt else shared for index in range(count)]
    threads = [threading.Thread(target=each, args=(part,)) for part in parts]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()


def verdict(met):
    return "met" if met else "NOT met"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build", help="the build folder (default build)")
    parser.add_argument("--smoke", action="store_true", help="one quick pass: 1 MB, 100 small files, 2 turns")
    parser.add_argument("--bytes", type=int, default=10_000_000, help="size of the large statement")
    parser.add_argument("--files", type=int, default=1000, help="number of small statements")
    parser.add_argument("--turns", type=int, default=11)
    arguments = parser.parse_args()
    if arguments.smoke:
        arguments.bytes, arguments.files, arguments.turns = 1_000_000, 100, 2

    import ofx_analyzer  # after the arguments, so that --help works without the module

    binaries = pathlib.Path(arguments.build) / "bin"
    program = str(binaries / "ofx-analyzer")
    generate = str(binaries / "ofx-generate-statement")
    processors = len(os.sched_getaffinity(0))
    print(f"{processors} processors for this process; load average {os.getloadavg()[0]:.1f} at the start")
    folder = pathlib.Path(tempfile.mkdtemp(prefix="python-benchmark-"))
    try:
        large = folder / "large.ofx"
        subprocess.run([generate, str(arguments.bytes), str(large)], check=True, stdout=subprocess.DEVNULL)
        result = ofx_analyzer.analyze(large)
        assert result.status == "completed" and result.transactions, result.status
        megabytes = large.stat().st_size / 1e6

        def command_line(*options):
            command = [program, "--no-parser-output", "-q", *options, str(large)]
            return lambda: subprocess.run(command, stdout=subprocess.DEVNULL, check=False)

        for run in (command_line("--format=json"), command_line(), lambda: ofx_analyzer.analyze(large)):
            run()  # the file in the page cache, the program's libraries too
        json = Pairs(arguments.turns, lambda: ofx_analyzer.analyze(large), command_line("--format=json"))
        text = Pairs(arguments.turns, lambda: ofx_analyzer.analyze(large), command_line())
        print(f"large  {megabytes:.1f} MB, {len(result.transactions)} transactions: "
              f"analyze() {statistics.median(json.measured) * 1e3:.1f} ms, command line with --format=json "
              f"{statistics.median(json.yardstick) * 1e3:.1f} ms: {json.ratio():.2f} times "
              f"({json.spread()}; target <= 1.2: {verdict(json.ratio() <= 1.2)})")
        print(f"       against the text run ({statistics.median(text.yardstick) * 1e3:.1f} ms): "
              f"{text.ratio():.2f} times ({text.spread()})")

        small = folder / "small"
        small.mkdir()
        template = folder / "template.ofx"
        subprocess.run([generate, "5000", str(template)], check=True, stdout=subprocess.DEVNULL)
        files = []
        for index in range(arguments.files):
            path = small / f"statement-{index:04}.ofx"
            shutil.copyfile(template, path)
            files.append(path)

        def check(path):
            result = ofx_analyzer.analyze(path)
            return result.ok, len(result.findings)

        in_threads(8, files, check)
        threads = Pairs(arguments.turns, lambda: in_threads(1, files, check), lambda: in_threads(8, files, check))
        speedup = threads.ratio()
        dealt = Pairs(arguments.turns, lambda: in_threads(1, files, check),
                      lambda: in_threads(8, files, check, dealt=True))

        def executor():
            with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
                list(pool.map(check, files))

        def many():
            for result in ofx_analyzer.analyze_many(files, jobs=8):
                result.ok, len(result.findings)

        pooled = Pairs(arguments.turns, lambda: in_threads(1, files, check), executor)
        batch = Pairs(arguments.turns, lambda: in_threads(1, files, check), many)

        # Blocks that take about as long to hash as one file to analyse.
        call = statistics.median(threads.measured) / len(files)
        block = b"\0" * 100_000
        per_block = min(seconds(lambda: hashlib.sha256(block)) for _ in range(20))
        block = b"\0" * max(4096, int(len(block) * call / per_block))
        blocks = [block] * len(files)
        ceiling = Pairs(arguments.turns, lambda: in_threads(1, blocks, hashlib.sha256),
                        lambda: in_threads(8, blocks, hashlib.sha256)).ratio()

        print(f"small  {arguments.files} files of {template.stat().st_size} bytes: "
              f"1 thread {statistics.median(threads.measured) * 1e3:.0f} ms, "
              f"8 threads {statistics.median(threads.yardstick) * 1e3:.0f} ms: {speedup:.2f} times faster "
              f"({threads.spread()}; target >= 5: {verdict(speedup >= 5)})")
        more = files * 4
        longer = Pairs(arguments.turns, lambda: in_threads(1, more, check), lambda: in_threads(8, more, check))
        further = ((statistics.median(longer.measured) - statistics.median(threads.measured)) /
                   (statistics.median(longer.yardstick) - statistics.median(threads.yardstick)))
        print(f"       the same over {len(more)} files: {longer.ratio():.2f} times faster ({longer.spread()}); "
              f"the further {len(more) - len(files)} files {further:.2f} times")
        print(f"       files dealt out beforehand, every 8th to each thread: {dealt.ratio():.2f} times faster "
              f"({dealt.spread()})")
        print(f"       concurrent.futures.ThreadPoolExecutor(8).map: {pooled.ratio():.2f} times faster "
              f"({pooled.spread()})")
        print(f"       analyze_many(files, jobs=8): {batch.ratio():.2f} times faster ({batch.spread()})")
        print(f"       the ceiling, 8 threads hashing as long as each call: {ceiling:.2f} times faster")
    finally:
        shutil.rmtree(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
