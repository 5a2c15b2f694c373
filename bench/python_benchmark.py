#!/usr/bin/env python3
"""The Python module's speed against the command line's.

  large: analyze() from Python on a generated statement (10 MB unless told)
         against the command line over the same file, both writing nothing
         (--no-parser-output); target: at most 1.2 times the command line.
  small: 8 Python threads over 1,000 small statements (about 5 KB) against
         one thread; target: at least 5 times faster.

The timed runs of each pair alternate, turn by turn, so that the machine's
drift moves both; each figure is the median of the turns.

  PYTHONPATH=build/python /usr/bin/python3 bench/python_benchmark.py [--smoke] [--build build]
"""

import argparse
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


def alternate(turns, first, second):
    """The median seconds of first and of second, run turn by turn."""
    firsts, seconds_ = [], []
    for _ in range(turns):
        firsts.append(seconds(first))
        seconds_.append(seconds(second))
    return statistics.median(firsts), statistics.median(seconds_)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build", help="the build folder (default build)")
    parser.add_argument("--smoke", action="store_true", help="one quick pass: 1 MB, 100 small files, 2 turns")
    parser.add_argument("--bytes", type=int, default=10_000_000, help="size of the large statement")
    parser.add_argument("--files", type=int, default=1000, help="number of small statements")
    parser.add_argument("--turns", type=int, default=7)
    arguments = parser.parse_args()
    if arguments.smoke:
        arguments.bytes, arguments.files, arguments.turns = 1_000_000, 100, 2

    import ofx_analyzer  # after the arguments, so that --help works without the module

    binaries = pathlib.Path(arguments.build) / "bin"
    program = str(binaries / "ofx-analyzer")
    generate = str(binaries / "ofx-generate-statement")
    folder = pathlib.Path(tempfile.mkdtemp(prefix="python-benchmark-"))
    try:
        large = folder / "large.ofx"
        subprocess.run([generate, str(arguments.bytes), str(large)], check=True, stdout=subprocess.DEVNULL)
        command = [program, "--no-parser-output", "-q", str(large)]
        result = ofx_analyzer.analyze(large)
        assert result.status == "completed" and result.transactions, result.status
        subprocess.run(command, stdout=subprocess.DEVNULL, check=False)
        python, program_seconds = alternate(
            arguments.turns,
            lambda: ofx_analyzer.analyze(large),
            lambda: subprocess.run(command, stdout=subprocess.DEVNULL, check=False))
        ratio = python / program_seconds
        megabytes = large.stat().st_size / 1e6
        print(f"large  {megabytes:.1f} MB, {len(result.transactions)} transactions: analyze() {python * 1e3:.1f} ms, "
              f"command line {program_seconds * 1e3:.1f} ms: {ratio:.2f} times "
              f"(target <= 1.2: {'met' if ratio <= 1.2 else 'NOT met'})")

        small = folder / "small"
        small.mkdir()
        template = folder / "template.ofx"
        subprocess.run([generate, "5000", str(template)], check=True, stdout=subprocess.DEVNULL)
        files = []
        for index in range(arguments.files):
            path = small / f"statement-{index:04}.ofx"
            shutil.copyfile(template, path)
            files.append(path)

        def one_thread():
            for path in files:
                ofx_analyzer.analyze(path)

        def eight_threads():
            threads = [threading.Thread(target=lambda part: [ofx_analyzer.analyze(p) for p in part],
                                        args=(files[index::8],)) for index in range(8)]
            for thread in threads:
                thread.start()
            for thread in threads:
                thread.join()

        one_thread()
        one, eight = alternate(arguments.turns, one_thread, eight_threads)
        speedup = one / eight
        print(f"small  {arguments.files} files of {template.stat().st_size} bytes: 1 thread {one * 1e3:.0f} ms, "
              f"8 threads {eight * 1e3:.0f} ms: {speedup:.2f} times faster "
              f"(target >= 5: {'met' if speedup >= 5 else 'NOT met'}; {os.cpu_count()} processors)")
    finally:
        shutil.rmtree(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
