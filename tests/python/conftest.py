"""Paths the tests of the Python module share."""

import os
import pathlib

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
SAMPLE = ROOT / "examples" / "sample.ofx"
FIXTURES = ROOT / "tests" / "api" / "fixtures"
GOLDEN = pathlib.Path(__file__).resolve().parent / "golden"
# The command line of the same build, for comparing with its JSON form.
PROGRAM = pathlib.Path(os.environ.get("OFX_BUILD_DIR", ROOT / "build")) / "bin" / "ofx-analyzer"


@pytest.fixture
def sample_copy(tmp_path):
    """The sample in a folder of the test's own, to see what is written beside it."""
    copy = tmp_path / "sample.ofx"
    copy.write_bytes(SAMPLE.read_bytes())
    return copy
