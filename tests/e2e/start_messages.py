"""What the operator is told after each result code of ukxStart, read from
the tests' table in tests/support/StartMessages.h, so that the Python tests
expect the same texts as the C++ ones.

TEXTS maps each listed code to its text (None: output starts, no box) and
QUESTIONS holds the codes whose box asks Yes or No; text_of(code) gives
CRITICAL for a code the table does not list."""

import ast
import os
import re

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "StartMessages.h")


def _rows():
    with open(TABLE, encoding="utf-8") as source:
        code = source.read()
    row = r'\{(-?\d+), (nullptr|"(?:[^"\\]|\\.)*"), Buttons::(Ok|YesNo)\}'
    listed = code.split("kStartMessages[] = {", 1)[1].split("};", 1)[0]
    rows = [(int(c), None if t == "nullptr" else ast.literal_eval(t), b) for c, t, b in re.findall(row, listed)]
    critical = ast.literal_eval(re.search(r'kCriticalError = \{-?\d+, ("[^"]*")', code).group(1))
    return rows, critical


_ROWS, CRITICAL = _rows()
TEXTS = {code: text for code, text, _ in _ROWS}
QUESTIONS = {code for code, _, buttons in _ROWS if buttons == "YesNo"}


def text_of(code):
    return TEXTS.get(code, CRITICAL)
