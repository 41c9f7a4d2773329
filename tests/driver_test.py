#!/usr/bin/python3
"""Runs the acceptance driver as a user does and compares whole transcripts.

The driver's path comes in the environment variable DRIVER.
tests/transcripts/console.txt is what a person sees at a console for the run
typed in CONSOLE_INPUT. Through a pipe nothing is echoed, so each prompt runs
straight into the line after it.
"""

import os
import pathlib
import subprocess
import unittest

DRIVER = os.environ["DRIVER"]
CONSOLE = (pathlib.Path(__file__).parent / "transcripts" / "console.txt").read_text()
CONSOLE_INPUT = ("7",)

# The 0-based lines that prompt for a number; the line after each shows it.
PROMPT_LINES = (3,)
TIMEOUT = 10  # seconds; the driver answers at once or hangs


def caption(line):
    """The program's own text of a prompt or value line, up to its last blank."""
    return line.rsplit(": ", 1)[0] + ": "


def pipe_output(shown):
    """The whole output through a pipe, where the reads show `shown`."""
    lines = CONSOLE.splitlines(keepends=True)
    for prompt_line, value in zip(PROMPT_LINES, shown, strict=True):
        lines[prompt_line] = caption(lines[prompt_line])
        lines[prompt_line + 1] = f"{caption(lines[prompt_line + 1])}{value}\n"
    return "".join(lines)


def run_through_pipe(typed):
    return subprocess.run([DRIVER], input=typed.encode(), capture_output=True,
                          timeout=TIMEOUT, check=False)


class PipeTranscriptTest(unittest.TestCase):
    # What is typed, and what the line after each prompt then shows.
    SCENARIOS = [
        ("7\n", ("7",)),
        ("1000000000\n", ("1000000000",)),
        ("-1000000000\n", ("-1000000000",)),
        ("1000000001\n", ("NAN",)),
        ("-1000000001\n", ("NAN",)),
        ("99999999999999999999999\n", ("NAN",)),
        ("010\n", ("8",)),
        ("0x1F\n", ("31",)),
        ("  \n\n +25\n", ("25",)),
        ("abc\n", ("0",)),
        ("", ("0",)),
    ]

    def test_scenarios(self):
        for typed, shown in self.SCENARIOS:
            with self.subTest(typed=typed):
                run = run_through_pipe(typed)
                self.assertEqual(run.stdout.decode(), pipe_output(shown))
                self.assertEqual(run.stderr, b"")
                self.assertEqual(run.returncode, 0)


if __name__ == "__main__":
    unittest.main()
