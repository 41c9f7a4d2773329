#!/usr/bin/python3
# Copyright 2026 The checked developers
# SPDX-License-Identifier: BSL-1.0

"""Runs the acceptance driver as a user does and compares whole transcripts.

The driver's path comes in the environment variable DRIVER. Arguments before
a "--" are a command that runs it (an emulator, for a driver built for another
machine); those after it are unittest's.

tests/transcripts/console.txt is the screen of a run at a terminal, with
CONSOLE_INPUT typed at the three prompts. Through a pipe nothing is echoed, so
there each prompt runs straight into the line after it.
"""

import contextlib
import errno
import os
import pathlib
import resource
import select
import signal
import subprocess
import sys
import tempfile
import time
import unittest

if "--" in sys.argv:
    SEPARATOR = sys.argv.index("--")
    RUNNER = sys.argv[1:SEPARATOR]
    UNITTEST_ARGV = [sys.argv[0], *sys.argv[SEPARATOR + 1:]]
else:
    RUNNER, UNITTEST_ARGV = [], sys.argv
DRIVER = [*RUNNER, os.environ["DRIVER"]]
CONSOLE = (pathlib.Path(__file__).parent / "transcripts" /
           "console.txt").read_text()
CONSOLE_INPUT = ("7", "2000000000", "-2000000000")
TYPED = "".join(f"{number}\n" for number in CONSOLE_INPUT).encode()

# The 0-based lines that prompt for a number; the line after each shows it.
PROMPT_LINES = (3, 38, 40)
TIMEOUT = 5  # seconds; the driver answers at once or not at all


def caption(line):
    """The program's own text of a prompt or value line, up to its last blank."""
    return line.rsplit(": ", 1)[0] + ": "


LINES = CONSOLE.splitlines(keepends=True)
PROMPTS = tuple(caption(LINES[i]) for i in PROMPT_LINES)


def pipe_output(shown):
    """The whole output through a pipe, where the reads show `shown`."""
    lines = list(LINES)
    for prompt_line, value in zip(PROMPT_LINES, shown, strict=True):
        lines[prompt_line] = caption(lines[prompt_line])
        lines[prompt_line + 1] = f"{caption(lines[prompt_line + 1])}{value}\n"
    return "".join(lines)


def read_until(fd, text, done):
    """Reads from `fd` onto `text` until done(text), the end, or TIMEOUT."""
    deadline = time.monotonic() + TIMEOUT
    while not done(text):
        remaining = deadline - time.monotonic()
        if remaining <= 0 or not select.select([fd], [], [], remaining)[0]:
            break
        try:
            chunk = os.read(fd, 4096)
        except OSError:  # A pseudo-terminal reports its end as EIO.
            break
        if not chunk:
            break
        text += chunk.decode()
    return text


class PipeTranscriptTest(unittest.TestCase):
    # What is typed, and what the lines after the three prompts then show.
    SCENARIOS = [
        ("full run", "7\n2000000000\n-2000000000\n", ("7", "NAN", "NAN")),
        ("inclusive upper bound", "1000000000\n1000000000\n1000000000\n",
         ("1000000000", "1000000000", "1000000000")),
        ("inclusive lower bound", "-1000000000\n-1000000000\n-1000000000\n",
         ("-1000000000", "-1000000000", "-1000000000")),
        ("just outside", "1000000001\n1000000001\n-1000000001\n",
         ("NAN", "NAN", "NAN")),
        ("prompts not obeyed", "-1000000001\n-2000000000\n2000000000\n",
         ("NAN", "NAN", "NAN")),
        ("small numbers", "5\n5\n5\n", ("5", "5", "5")),
        ("longer than any type",
         "99999999999999999999\n7\n-99999999999999999999\n",
         ("NAN", "7", "NAN")),
        ("both large numbers on one line", "7\n2000000000 -2000000000\n",
         ("7", "NAN", "NAN")),
        # The discard takes the x and nothing more: -5 is read whole.
        ("a number right after the discarded character",
         "7\n2000000000x-5\n", ("7", "NAN", "-5")),
        ("letters after the first number", "7abc\n2000000000\n-2000000000\n",
         ("7", "0", "0")),
        ("letters only", "abc\n", ("0", "3", "3")),
        ("a sign alone", "7\n-\n5\n", ("7", "0", "0")),
        ("no input", "", ("0", "3", "3")),
        ("ends before the second read", "7\n", ("7", "3", "3")),
        ("ends before the third read", "7\n2000000000\n", ("7", "NAN", "1")),
        ("blank lines and a plus sign", "  \n\n +25\n", ("25", "3", "3")),
        ("octal and hexadecimal", "010\n0x3B9ACA01\n-0x3B9ACA00\n",
         ("8", "NAN", "-1000000000")),
        ("upper-case hexadecimal and long octal",
         "0X1F\n-0X7FFFFFFF\n017777777777\n", ("31", "NAN", "NAN")),
        ("Windows line endings", "7\r\n2000000000\r\n-2000000000\r\n",
         ("7", "NAN", "NAN")),
    ]

    def test_scenarios(self):
        for name, typed, shown in self.SCENARIOS:
            with self.subTest(name):
                run = subprocess.run(DRIVER, input=typed.encode(),
                                     capture_output=True, timeout=TIMEOUT,
                                     check=False)
                self.assertEqual(run.stdout.decode(), pipe_output(shown))
                self.assertEqual(run.stderr, b"")
                self.assertEqual(run.returncode, 0)

    def test_closed_input(self):
        run = subprocess.run(["/bin/sh", "-c", 'exec "$@" <&-', "sh",
                              *DRIVER],
                             capture_output=True, timeout=TIMEOUT, check=False)
        self.assertEqual(run.stdout.decode(), pipe_output(("0", "3", "3")))
        self.assertEqual(run.stderr, b"")
        self.assertEqual(run.returncode, 0)


class OutputFailureTest(unittest.TestCase):
    """Output that cannot be written is reported, never taken for success."""

    def assert_reported(self, error, stdout, **options):
        run = subprocess.run(DRIVER, input=TYPED, stdout=stdout,
                             stderr=subprocess.PIPE, timeout=TIMEOUT,
                             check=False, **options)
        self.assertEqual(run.stderr.decode(),
                         "integer-driver: cannot write standard output: "
                         f"{os.strerror(error)}\n")
        self.assertEqual(run.returncode, 1)

    def test_full_device(self):
        with open("/dev/full", "wb") as full:
            self.assert_reported(errno.ENOSPC, full)

    def test_closed_descriptor(self):
        self.assert_reported(errno.EBADF, None,
                             preexec_fn=lambda: os.close(1))

    def test_failure_after_the_last_read(self):
        """Lines written after the last read are flushed as they go, so a
        write that fails there (a file-size limit here, a full disk late in
        a run) is reported, not lost in the flush at exit."""
        expected = pipe_output(("7", "NAN", "NAN")).encode()

        def limit_file_size():
            # At its default, as a shell leaves it; the driver ignores it.
            signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
            resource.setrlimit(resource.RLIMIT_FSIZE, (len(expected) - 1,) * 2)

        with tempfile.TemporaryFile() as output:
            self.assert_reported(errno.EFBIG, output,
                                 preexec_fn=limit_file_size)
            output.seek(0)
            self.assertEqual(output.read(), expected[:-1])

    def test_broken_pipe(self):
        reader, writer = os.pipe()
        os.close(reader)
        try:
            self.assert_reported(
                errno.EPIPE, writer,
                preexec_fn=lambda: signal.signal(signal.SIGPIPE,
                                                 signal.SIG_IGN))
            # With SIGPIPE at its default, the signal ends the driver.
            run = subprocess.run(DRIVER, input=TYPED, stdout=writer,
                                 timeout=TIMEOUT, check=False)
            self.assertEqual(run.returncode, -signal.SIGPIPE)
        finally:
            os.close(writer)


@contextlib.contextmanager
def started(**options):
    """The driver, running; killed on the way out if it has not ended, so a
    failing test fails at once instead of waiting on a driver that waits."""
    driver = subprocess.Popen(DRIVER, **options)
    try:
        yield driver
    finally:
        driver.kill()
        driver.wait()


def converse(test, output_fd, input_fd):
    """Types each of CONSOLE_INPUT once its prompt is showing, never before;
    returns all that was shown, to the end."""
    shown = ""
    for prompt, typed in zip(PROMPTS, CONSOLE_INPUT, strict=True):
        shown = read_until(output_fd, shown,
                           lambda text, p=prompt: text.endswith(p))
        test.assertTrue(shown.endswith(prompt),
                        f"waiting without showing {prompt!r}")
        os.write(input_fd, f"{typed}\n".encode())
    return read_until(output_fd, shown, lambda _: False)


class PromptFlushTest(unittest.TestCase):
    """Each prompt reaches a pipe before the driver waits: input is tied to
    output."""

    def test_each_prompt_arrives_before_its_input(self):
        with started(stdin=subprocess.PIPE, stdout=subprocess.PIPE) as driver:
            output = converse(self, driver.stdout.fileno(),
                              driver.stdin.fileno())
            self.assertEqual(driver.wait(timeout=TIMEOUT), 0)
        self.assertEqual(output, pipe_output(("7", "NAN", "NAN")))


class ConsoleTest(unittest.TestCase):
    """A run at a real terminal: the screen reads as console.txt."""

    def test_screen(self):
        controller, terminal = os.openpty()
        try:
            with started(stdin=terminal, stdout=terminal,
                         stderr=terminal) as driver:
                os.close(terminal)
                screen = converse(self, controller, controller)
                self.assertEqual(driver.wait(timeout=TIMEOUT), 0)
        finally:
            os.close(controller)
        # The terminal ends lines with a carriage return and a line feed.
        self.assertEqual(screen.replace("\r\n", "\n"), CONSOLE)


if __name__ == "__main__":
    unittest.main(argv=UNITTEST_ARGV)
