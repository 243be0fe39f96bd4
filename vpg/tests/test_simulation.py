"""From a simulation to the device and back: Icarus Verilog testbenches
simulated with iverilog and vvp, their VCDs converted by kxconvert, checked
by kxcheck, started on the virtual device through KxRun.dll, and the device's
dump compared with the simulation by kxcompare. Then round trips: example and
random files through the device's dump and kxconvert back."""

import os
import random
import re
import subprocess
import tempfile
import unittest

KXCONVERT = os.environ["KXCONVERT"]
KXCOMPARE = os.environ["KXCOMPARE"]
KXCHECK = os.environ["KXCHECK"]
KXRUN = os.environ["KXRUN"]
START_ONCE = os.environ["VPG_START_ONCE"]
BENCHES = os.environ["VPG_SIMULATION"]
EXAMPLES = os.environ["VPG_EXAMPLES"]


def run(*command):
    return subprocess.run(list(command), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True)


class Device:
    """KxRun.dll loaded by name, as the panel loads it; each Start dumps to `dump`."""

    def __init__(self, dump):
        self.environment = dict(os.environ, KXVPG_OUTPUT=dump, KXVPG_CHANNELS="64")

    def start(self, path):
        started = subprocess.run([START_ONCE, KXRUN, path], env=self.environment,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        found = re.match(r"result (-?\d+)$", started.stdout.strip())
        return int(found.group(1)) if found else started.stdout + started.stderr


class Simulation(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        cls.dir = cls.scratch.name
        cls.dump = os.path.join(cls.dir, "dump.vcd")
        cls.device = Device(cls.dump)
        for bench in ("counter", "xbus", "glitch", "scopes"):
            program = os.path.join(cls.dir, bench + ".vvp")
            built = run("iverilog", "-o", program, os.path.join(BENCHES, bench + ".v"))
            assert built.returncode == 0, built.stderr
            simulated = subprocess.run(["vvp", "-n", program], cwd=cls.dir,
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            assert simulated.returncode == 0, simulated.stderr

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    def convert(self, vcd, output, *options, status=0):
        converted = run(KXCONVERT, *options, self.path(vcd), self.path(output))
        self.assertEqual(converted.returncode, status, converted.stderr)
        return converted

    def play(self, pattern):
        """kxcheck's word, then a Start that dumps what the device sends."""
        checked = run(KXCHECK, self.path(pattern))
        self.assertEqual(checked.returncode, 0, checked.stdout)
        self.assertEqual(self.device.start(self.path(pattern)), 0)

    def compare(self, expected, *options, status=0):
        compared = run(KXCOMPARE, *options, expected, self.dump)
        self.assertEqual(compared.returncode, status, compared.stdout + compared.stderr)
        return compared.stdout

    def test_counter_with_an_enable_plays_as_simulated(self):
        for output in ("counter.kxv", "counter.kxw"):
            sampling = ("--period", "10ns", "--signals", "tb.en,tb.count")
            self.convert("counter.vcd", output, *sampling)
            self.play(output)
            self.assertIn("equal", self.compare(self.path("counter.vcd"), *sampling))
            self.assertIn("20 vectors, 2 signals: equal", self.compare(self.path(output)))

    def test_counter_sampled_at_its_clock(self):
        self.convert("counter.vcd", "clocked.kxv", "--clock", "tb.clk", "--strobe", "1ns",
                     "--signals", "tb.en=8,tb.count=7-4")
        with open(self.path("clocked.kxv")) as f:
            self.assertIn("SIGNAL count 7-4\nINTERVAL 10ns\n", f.read())
        self.play("clocked.kxv")
        self.assertIn("equal", self.compare(self.path("counter.vcd"), "--clock", "tb.clk",
                                            "--strobe", "1ns", "--signals", "tb.en=8,tb.count=7-4"))

    def test_a_planted_fault_is_found_where_it_is(self):
        self.convert("counter.vcd", "fault.kxv", "--period", "10ns", "--signals", "tb.en,tb.count")
        with open(self.path("fault.kxv")) as f:
            lines = f.read().split("\n")
        first = next(i for i, line in enumerate(lines) if line.startswith("INTERVAL")) + 1
        self.assertEqual(lines[first + 6], "1 0110")
        lines[first + 6] = "1 0111"
        with open(self.path("fault.kxv"), "w") as f:
            f.write("\n".join(lines))
        self.play("fault.kxv")
        report = self.compare(self.path("counter.vcd"), "--period", "10ns", "--signals",
                              "tb.en,tb.count", status=1)
        self.assertIn("vector 6 at 60 ns: count expected 0110, found 0111\n", report)
        self.assertIn("20 vectors, 2 signals: 1 vector differs (count in 1)", report)

    def test_a_bus_that_starts_as_x(self):
        refused = self.convert("xbus.vcd", "xbus.kxv", "--period", "10ns", status=2)
        self.assertRegex(refused.stderr, r"xbus\.vcd:\d+:\d+: not converted\n")
        self.assertIn("0 or 1 for tb.data at the sample at 0 ns", refused.stderr)
        self.assertFalse(os.path.exists(self.path("xbus.kxv")))
        self.convert("xbus.vcd", "xbus.kxv", "--period", "10ns", "--x", "0")
        self.play("xbus.kxv")
        # An x in what was expected is "don't care".
        self.assertIn("equal", self.compare(self.path("xbus.vcd"), "--period", "10ns"))

    def test_a_short_glitch_is_refused_unless_allowed(self):
        refused = self.convert("glitch.vcd", "glitch.kxv", "--period", "10ns", status=2)
        self.assertIn("tb.a 1 from 12.3 ns to 13 ns, between the samples at 10 ns and 20 ns",
                      refused.stderr)
        self.convert("glitch.vcd", "glitch.kxv", "--period", "10ns", "--allow-glitches")
        self.play("glitch.kxv")
        self.assertIn("4 vectors, 2 signals: equal", self.compare(self.path("glitch.kxv")))

    def test_shared_scopes_are_one_signal_and_a_real_is_left_out(self):
        converted = self.convert("scopes.vcd", "scopes.kxv", "--period", "10ns", status=1)
        self.assertIn("warning: tb.level is real-valued, left out", converted.stderr)
        with open(self.path("scopes.kxv")) as f:
            signals = re.findall(r"^SIGNAL (\S+)", f.read(), re.M)
        self.assertEqual(signals, ["tb_q", "clk", "tb_d", "tb_dut_d", "tb_dut_q"])
        self.play("scopes.kxv")
        self.assertIn("equal", self.compare(self.path("scopes.vcd"), "--period", "10ns"))


class CommandLine(unittest.TestCase):
    """What kxconvert does with its files: whole or nothing, and why not."""

    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.dir = self.scratch.name
        self.vcd = os.path.join(self.dir, "x.vcd")
        with open(self.vcd, "w") as f:
            f.write("$timescale 1ns $end\n$var wire 1 ! a $end\n$enddefinitions $end\n"
                    "#0\n0!\n#10\nx!\n#20\n1!\n#30\n")

    def tearDown(self):
        self.scratch.cleanup()

    def test_a_failed_conversion_leaves_the_earlier_output_as_it_was(self):
        output = os.path.join(self.dir, "out.kxv")
        with open(output, "w") as f:
            f.write("earlier\n")
        refused = run(KXCONVERT, "--period", "10ns", self.vcd, output)
        self.assertEqual(refused.returncode, 2)
        self.assertIn("x.vcd:7:1: not converted\n", refused.stderr)
        with open(output) as f:
            self.assertEqual(f.read(), "earlier\n")
        self.assertEqual(sorted(os.listdir(self.dir)), ["out.kxv", "x.vcd"])

    def test_outputs_that_cannot_be_written(self):
        os.mkdir(os.path.join(self.dir, "folder.kxv"))
        protected = os.path.join(self.dir, "protected.kxv")
        with open(protected, "w") as f:
            f.write("kept\n")
        os.chmod(protected, 0o444)
        for output, reason in ((os.path.join(self.dir, "none", "out.kxv"), "cannot write"),
                               (protected, "it is read-only"),
                               (self.dir + "/", "neither .kxv nor .kxw"),
                               (os.path.join(self.dir, "folder.kxv"), "it is a directory")):
            refused = run(KXCONVERT, "--period", "10ns", "--x", "0", self.vcd, output)
            self.assertEqual(refused.returncode, 2, output)
            self.assertIn(reason, refused.stderr)
        with open(protected) as f:
            self.assertEqual(f.read(), "kept\n")

    def test_options_that_do_not_go_together(self):
        for options in (("--period", "10ns", "--clock", "a"), ("--strobe", "1ns", "--period", "1ns"),
                        (), ("--period", "ten"), ("--x", "maybe", "--period", "1ns")):
            refused = run(KXCONVERT, *options, self.vcd, os.path.join(self.dir, "out.kxv"))
            self.assertEqual(refused.returncode, 2, options)
            self.assertFalse(os.path.exists(os.path.join(self.dir, "out.kxv")))

    def test_a_report_that_cannot_be_written_is_no_success(self):
        output = os.path.join(self.dir, "out.kxv")
        for command, status in (((KXCONVERT, "--period", "10ns", "--x", "0", self.vcd, output), 1),
                                ((KXCONVERT, "--help"), 2),
                                ((KXCOMPARE, "--version"), 2),
                                ((KXCOMPARE, output, self.vcd), 2)):
            with open("/dev/full", "w") as full:
                ran = subprocess.run(command, stdout=full, stderr=subprocess.PIPE, text=True)
            self.assertEqual(ran.returncode, status, command)
            self.assertIn("cannot write", ran.stderr)
            self.assertIn("No space left on device", ran.stderr)
        # The conversion's file is written all the same.
        self.assertEqual(run(KXCHECK, output).returncode, 0)

    def test_a_comparison_of_no_vector_is_no_success(self):
        output = os.path.join(self.dir, "out.kxv")
        self.assertEqual(run(KXCONVERT, "--period", "10ns", "--x", "0", self.vcd, output)
                         .returncode, 0)
        for window in (("--from", "20ns", "--to", "10ns"), ("--from", "10ns", "--to", "10ns"),
                       ("--from", "1us",)):
            compared = run(KXCOMPARE, *window, output, self.vcd)
            self.assertEqual(compared.returncode, 2, window)
            self.assertIn("no vector from", compared.stderr)
            self.assertNotIn("equal", compared.stdout)

    def test_vectors_after_the_end_of_actual_are_counted_as_such(self):
        output = os.path.join(self.dir, "out.kxv")
        self.assertEqual(run(KXCONVERT, "--period", "10ns", "--x", "0", self.vcd, output)
                         .returncode, 0)
        short = os.path.join(self.dir, "short.vcd")
        with open(short, "w") as f:
            f.write("$timescale 1ns $end\n$var wire 1 ! a $end\n$enddefinitions $end\n"
                    "#0\n0!\n#10\n")
        compared = run(KXCOMPARE, output, short)
        self.assertEqual(compared.returncode, 1, compared.stderr)
        self.assertIn("vector 2 at 20 ns: ACTUAL ends at 10 ns\n", compared.stdout)
        self.assertIn("3 vectors, 1 signal: 2 vectors differ (2 after ACTUAL's end)\n",
                      compared.stdout)

    def test_a_file_name_that_begins_with_a_dash(self):
        output = os.path.join(self.dir, "-out.kxv")
        for command in ((KXCONVERT, "--period", "10ns", "--x", "0", self.vcd, "-out.kxv"),
                        (KXCOMPARE, self.vcd, "-out.kxv")):
            refused = subprocess.run(command, cwd=self.dir, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True)
            self.assertEqual(refused.returncode, 2, command)
            self.assertIn("unknown option -out.kxv (a file name that begins with - goes after --)",
                          refused.stderr)
        converted = run(KXCONVERT, "--period", "10ns", "--x", "0", "--", self.vcd, output)
        self.assertEqual(converted.returncode, 0, converted.stderr)

    def test_a_vhdl_simulations_weak_levels_and_dont_cares(self):
        header = ("$timescale 1ns $end\n$scope module tb $end\n$var reg 1 ! a $end\n"
                  "$var reg 2 \" q[1:0] $end\n$upscope $end\n$enddefinitions $end\n")
        expected = os.path.join(self.dir, "expected.vcd")
        with open(expected, "w") as f:
            f.write(header + "#0\nU!\nb-- \"\n#10\nH!\nb1- \"\n#20\nL!\nbLH \"\n#30\n")
        for a, status, says in (("1", 0, "3 vectors, 2 signals: equal"),
                                ("0", 1, "vector 1 at 10 ns")):
            actual = os.path.join(self.dir, "actual.vcd")
            with open(actual, "w") as f:
                f.write(header + "#0\n1!\nb11 \"\n#10\n%s!\nb10 \"\n#20\n0!\nb01 \"\n#30\n" % a)
            compared = run(KXCOMPARE, "--period", "10ns", expected, actual)
            self.assertEqual(compared.returncode, status, compared.stdout + compared.stderr)
            self.assertIn(says, compared.stdout)

    def test_a_csv_table_by_the_program(self):
        table = os.path.join(self.dir, "t.csv")
        with open(table, "w") as f:
            f.write("CLK;COUNT[1:0]\n0;0\n1;0x3\n")
        output = os.path.join(self.dir, "t.KXW")
        converted = run(KXCONVERT, "--period", "40ns", table, output)
        self.assertEqual(converted.returncode, 0, converted.stderr)
        self.assertEqual(converted.stdout, output + ": 2 vectors, 2 signals, INTERVAL 40 ns\n")
        checked = run(KXCHECK, output)
        self.assertEqual(checked.returncode, 0, checked.stdout)


def dumped_signals(dump):
    """The --signals of a dump: each signal on the channels its comment names."""
    choices = []
    with open(dump) as f:
        for line in f:
            found = re.match(r"  (\w+)(?: \[\d+:0\])? on channels? (.*)$", line)
            if found:
                channels = found.group(2).replace(" to ", "-").replace(", ", ",")
                choices.append(found.group(1) + "=" + channels)
            if line.startswith("$timescale"):
                break
    return ",".join(choices)


def channel_ranges(bits):
    """The KXV notation kxconvert writes: each run of neighbours as FIRST-LAST."""
    ranges, k = [], 0
    while k < len(bits):
        end = k + 1
        step = bits[end] - bits[k] if end < len(bits) else 0
        if abs(step) == 1:
            while end < len(bits) and bits[end] - bits[end - 1] == step:
                end += 1
        ranges.append(str(bits[k]) if end - k == 1 else "%d-%d" % (bits[k], bits[end - 1]))
        k = end
    return ",".join(ranges)


def random_kxv(rng):
    """A random file in kxconvert's own form, so that the way back gives the same bytes."""
    channels = rng.sample(range(20), rng.randint(1, 20))
    widths, signals = [], []
    while channels:
        width = min(len(channels), rng.randint(1, 6))
        bits, channels = channels[:width], channels[width:]
        bits.sort(reverse=rng.random() < 0.8)
        signals.append(("S%d" % len(signals), bits))
        widths.append(width)
    lines = ["KXV 2"]
    for name, bits in signals:
        lines.append("SIGNAL %s %s" % (name, channel_ranges(bits)))
    lines.append("INTERVAL " + rng.choice(["10ns", "20ns", "40ns", "100ns", "1us"]))
    for _ in range(rng.randint(1, 300)):
        lines.append(" ".join("".join(rng.choice("01") for _ in range(w)) for w in widths))
    return "\n".join(lines) + "\n", signals


class RoundTrip(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.dir = self.scratch.name
        self.dump = os.path.join(self.dir, "dump.vcd")
        self.device = Device(self.dump)

    def tearDown(self):
        self.scratch.cleanup()

    def back(self, period, output, signals):
        converted = run(KXCONVERT, "--period", period, "--signals", signals, self.dump, output)
        self.assertEqual(converted.returncode, 0, converted.stderr)

    def test_examples_come_back_as_they_were_sent(self):
        for name, period in (("counter.kxv", "40ns"), ("counter.kxw", "40ns"),
                             ("handshake.kxv", "10ns")):
            original = os.path.join(EXAMPLES, name)
            self.assertEqual(self.device.start(original), 0, name)
            back = os.path.join(self.dir, "back-" + name)
            self.back(period, back, dumped_signals(self.dump))
            for expected, actual in ((original, self.dump), (back, self.dump)):
                compared = run(KXCOMPARE, expected, actual)
                self.assertEqual(compared.returncode, 0, name + ": " + compared.stdout)
                self.assertIn("equal", compared.stdout)

    def test_random_files_come_back_byte_for_byte(self):
        rng = random.Random(21)
        for case in range(12):
            text, signals = random_kxv(rng)
            original = os.path.join(self.dir, "random%d.kxv" % case)
            with open(original, "w") as f:
                f.write(text)
            self.assertEqual(self.device.start(original), 0, text)
            period = re.search(r"^INTERVAL (\S+)$", text, re.M).group(1)
            choices = ",".join(name + "=" + ",".join(map(str, bits)) for name, bits in signals)
            back = os.path.join(self.dir, "back%d.kxv" % case)
            self.back(period, back, choices)
            with open(back) as f:
                self.assertEqual(f.read(), text)
            # The same vectors as KXW: it too comes back byte for byte.
            as_kxw = os.path.join(self.dir, "random%d.kxw" % case)
            self.back(period, as_kxw, choices)
            self.assertEqual(self.device.start(as_kxw), 0)
            again = os.path.join(self.dir, "again%d.kxw" % case)
            self.back(period, again, choices)
            with open(as_kxw, "rb") as a, open(again, "rb") as b:
                self.assertEqual(a.read(), b.read())
            self.assertEqual(run(KXCOMPARE, original, self.dump).returncode, 0)


if __name__ == "__main__":
    unittest.main()
