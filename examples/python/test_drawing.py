"""Drawing through the cptdrv module, checked against a golden picture.

Run with the module on PYTHONPATH (build/python): python3 -m pytest examples/python
"""
import pathlib

import numpy
import pytest

import cptdrv

HERE = pathlib.Path(__file__).parent

SHEET = """\
set_clip 0 0 719 727
styled_line 10 10 709 10
fill_rect 20 20 99 59
set_xor_mode
fill_rect 40 30 79 49
line 0 0 719 727
text_cstr 20 "cptdrv" 300 300
"""


def pbm_bits(path):
    """The 65,520 raster bytes of a binary PBM of the display."""
    data = pathlib.Path(path).read_bytes()
    assert data.startswith(b"P4\n720 728\n")
    return data[len(b"P4\n720 728\n"):]


def test_a_sheet_matches_its_golden_picture(tmp_path):
    s = cptdrv.Session()
    s.run(SHEET)
    s.pbm(tmp_path / "sheet.pbm")
    assert pbm_bits(tmp_path / "sheet.pbm") == pbm_bits(HERE / "sheet.pbm")
    # The display seen through NumPy, in place, holds the same rows.
    rows = numpy.frombuffer(s.display, dtype=numpy.uint8)[: 728 * 90].reshape(728, 90)
    assert rows.tobytes() == pbm_bits(HERE / "sheet.pbm")


def test_the_display_is_viewed_without_a_copy():
    s = cptdrv.Session()
    view = numpy.frombuffer(s.display, dtype=numpy.uint8)
    assert view.size == 65536 and not view.any()
    s.call("set_clip", 0, 0, 719, 727)
    s.call("fill_rect", 0, 0, 7, 0)
    assert view[0] == 0xFF


def test_results_and_out_values():
    s = cptdrv.Session()
    r = s.call("get_extent")
    assert (r.outs[0], r.outs[1]) == ((719).to_bytes(2, "little"), (727).to_bytes(2, "little"))
    assert "get_extent" in s.run("get_extent _ _\n")


def test_script_errors_carry_their_line():
    s = cptdrv.Session()
    with pytest.raises(cptdrv.ScriptError) as e:
        s.run("set_clip 0 0 719 727\nno_such_entry 1\n")
    assert e.value.line == 2
    assert "no_such_entry" in e.value.message
    with pytest.raises(ValueError):
        s.call("line", 1, 2)
