#!/usr/bin/env python3
"""Runs every benchmark comparison several times, alternating the sides, and prints the median
of each side and their ratio.
Usage: run_bench.py <bench build folder> [rounds] [bench function names ...]
Without rounds each comparison runs its own default (BENCH_ROUNDS, else DEFAULT_ROUNDS)."""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def run(command, env=None):
    result = subprocess.run(command, capture_output=True, text=True, env=env, check=True)
    return result.stdout


def figures(output):
    """The numeric key=value pairs of a benchmark's output line."""
    return {key: float(value) for key, value in re.findall(r"(\w+)=([0-9.]+)(?=\s|$)", output)}


def digest(output):
    return re.search(r"digest=([0-9a-f]+)", output).group(1)


def report(title, ours, theirs, unit, our_name="Korvane", their_name="reference"):
    ours_median, theirs_median = statistics.median(ours), statistics.median(theirs)
    ratio = theirs_median / ours_median if ours_median else float("inf")
    print(f"{title}: {our_name} {ours_median:.2f} {unit}, {their_name} {theirs_median:.2f} {unit}, "
          f"{their_name}/{our_name} = {ratio:.2f}")


def bench_json(build, rounds, work):
    program = os.path.join(build, "bench", "bench_json_store")
    source = os.path.join(work, "lab_sessions.json")
    run([program, "generate", source, "2"])
    ours_out, theirs_out = os.path.join(work, "ours.json"), os.path.join(work, "theirs.json")
    loads, saves, py_loads, py_saves = [], [], [], []
    for _ in range(rounds):
        mine = figures(run([program, "run", source, ours_out, "5"]))
        peer = figures(run([sys.executable, os.path.join(HERE, "json_peer.py"), source, theirs_out, "5"]))
        loads.append(mine["load_ms"]); saves.append(mine["save_ms"])
        py_loads.append(peer["load_ms"]); py_saves.append(peer["save_ms"])
    size = os.path.getsize(source) / (1024 * 1024)
    print(f"JSON document: {size:.1f} MiB lab_sessions.json")
    report("  load", loads, py_loads, "ms", their_name="Python json")
    report("  save", saves, py_saves, "ms", their_name="Python json")
    with open(ours_out, "rb") as a, open(theirs_out, "rb") as b:
        same = a.read() == b.read()
    print(f"  output bytes identical to Python's: {'yes' if same else 'NO'}")


# Reads per process, per side and size: Python's parser needs seconds for the largest file.
LEASE_READS = {1000: (20, 10), 10000: (5, 3), 50000: (3, 1)}


def bench_leases(build, rounds, work):
    program = os.path.join(build, "bench", "bench_leases")
    peer = os.path.join(HERE, "lease_peer.py")
    print("Lease reading: read_leases against Python configparser (same filtering and sort)")
    medians = {}
    for clients, (our_reads, their_reads) in LEASE_READS.items():
        folder = os.path.join(work, f"leases-{clients}")
        run([program, "generate", folder, str(clients)])
        ours, theirs, same = [], [], True
        for _ in range(rounds):
            mine = run([program, "run", folder, str(our_reads)])
            reference = run([sys.executable, peer, folder, str(their_reads)])
            ours.append(figures(mine)["read_ms"])
            theirs.append(figures(reference)["read_ms"])
            same = same and digest(mine) == digest(reference)
        medians[clients] = (statistics.median(ours), statistics.median(theirs))
        report(f"  {clients:>6} sections", ours, theirs, "ms", their_name="configparser")
        print(f"         same rows as configparser: {'yes' if same else 'NO'}")
    first = min(medians)
    for clients, (ours, theirs) in medians.items():
        if clients == first:
            continue
        scale = clients / first
        print(f"  growth {first} -> {clients} sections (x{scale:g}): Korvane x{ours / medians[first][0]:.1f}, "
              f"configparser x{theirs / medians[first][1]:.1f}; "
              f"Korvane {1000 * ours / clients:.2f} ms per 1000 sections")


# Continuation lines of one value: 0.3, 1.2 and 4.8 MB.
CONTINUED_LINES = (10000, 40000, 160000)


def bench_lease_continuations(build, rounds, work):
    program = os.path.join(build, "bench", "bench_leases")
    peer = os.path.join(HERE, "lease_peer.py")
    print("Lease reading: one value continued over many lines (must grow linearly)")
    medians = {}
    for lines in CONTINUED_LINES:
        folder = os.path.join(work, f"continued-{lines}")
        run([program, "generate-continued", folder, str(lines)])
        ours, theirs, same = [], [], True
        for _ in range(rounds):
            mine = run([program, "run", folder, "3"])
            reference = run([sys.executable, peer, folder, "3"])
            ours.append(figures(mine)["read_ms"])
            theirs.append(figures(reference)["read_ms"])
            same = same and digest(mine) == digest(reference)
        medians[lines] = statistics.median(ours)
        size = os.path.getsize(os.path.join(folder, "dhcpsrv.ini")) / (1024 * 1024)
        report(f"  {lines:>6} lines ({size:.1f} MiB)", ours, theirs, "ms", their_name="configparser")
        print(f"         same rows as configparser: {'yes' if same else 'NO'}")
    first = CONTINUED_LINES[0]
    for lines in CONTINUED_LINES[1:]:
        print(f"  growth {first} -> {lines} lines (x{lines / first:g}): "
              f"Korvane x{medians[lines] / medians[first]:.1f}")


# The long-use variant's documents.
HISTORY_AUDIT_ENTRIES, HISTORY_RESERVATIONS = 5000, 1000
# A side that never paints fails the comparison instead of hanging it.
FIRST_PAINT_TIMEOUT_S = 60


def first_paint(command, env):
    """One start of a program under the first-paint probe: its figures and launch to paint."""
    launched = time.time_ns()
    result = subprocess.run(command, capture_output=True, text=True, env=env, check=True,
                            timeout=FIRST_PAINT_TIMEOUT_S)
    output = figures(result.stdout)
    if "paint_realtime_ns" not in output:
        raise RuntimeError(f"{command[0]} printed no first paint (probe not loaded?): "
                           f"{result.stdout}{result.stderr}")
    output["launch_to_paint_ms"] = (output["paint_realtime_ns"] - launched) / 1e6
    return output


def installed_app_folder(build, folder):
    """The program as installed: the executable, the change log and the tool catalog."""
    os.makedirs(os.path.join(folder, "app"))
    shutil.copy2(os.path.join(build, "korvane"), folder)
    shutil.copy2(os.path.join(HERE, "..", "CHANGELOG.md"), folder)
    shutil.copy2(os.path.join(HERE, "..", "data", "app", "tool_catalog.json"),
                 os.path.join(folder, "app"))
    return [os.path.join(folder, "korvane")]


def first_started_app_folder(build, folder, env):
    """A fresh folder after the first start: the start wrote the first-start files, the user
    answered the first-run dialog with "Később". Returns the command and the window's widgets."""
    command = installed_app_folder(build, folder)
    widgets = first_paint(command, env)["widgets"]
    run([os.path.join(build, "bench", "bench_app_folder"), "answer-first-run", folder])
    return command, int(widgets)


def first_paint_sides(build, work, env):
    """Every program of the comparison by name, the real program's two folders first."""
    app_folder = os.path.join(build, "bench", "bench_app_folder")
    fresh, widgets = first_started_app_folder(build, os.path.join(work, "korvane-fresh"), env)
    history_folder = os.path.join(work, "korvane-history")
    history, _ = first_started_app_folder(build, history_folder, env)
    run([app_folder, "history", history_folder, str(HISTORY_AUDIT_ENTRIES),
         str(HISTORY_RESERVATIONS)])
    sides = {
        "korvane": fresh,
        "korvane, long history": history,
        "MainWindow alone (bench_startup)": [
            os.path.join(build, "bench", "bench_startup"),
            os.path.join(HERE, "..", "data", "app", "tool_catalog.json")],
        "empty C++ window": [os.path.join(build, "bench", "bench_empty_window")],
    }
    try:
        import PyQt6  # noqa: F401
    except ImportError:
        print("  (PyQt6 missing: the PyQt6 windows are not measured)")
        return sides
    sides["empty PyQt6 window"] = [sys.executable, os.path.join(HERE, "empty_pyqt6_window.py")]
    many = os.path.join(HERE, "many_widgets_pyqt6_window.py")
    if os.path.exists(many):
        sides[f"PyQt6 window of {widgets} widgets"] = [
            sys.executable, many, os.path.join(HERE, "..", "src", "korvane", "korvane.qss"),
            str(widgets)]
    return sides


def rotated(names, round_number):
    """Each round starts with the next program, so no side always runs first or last."""
    shift = round_number % len(names)
    return names[shift:] + names[:shift]


def verdict(met):
    return "met" if met else "MISSED"


def print_first_paint(platform_name, runs):
    """One row per program: medians of its figures and of its per-round ratios to the two empty
    windows; the goals beside the real program's rows."""
    names = list(runs)
    floors = [name for name in ("empty C++ window", "empty PyQt6 window") if name in runs]
    print(f"First paint ({platform_name}), {len(runs[names[0]])} rotated rounds; medians, ratios "
          f"as medians of per-round ratios")
    print(f"  {'program':<34} {'launch to paint':>15} {'process age':>11} {'peak memory':>11} "
          f"{'widgets':>7} {'window':>9}" + "".join(f" {'/ ' + floor:>20}" for floor in floors))
    for name, values in runs.items():
        median = {key: statistics.median(r[key] for r in values)
                  for key in ("launch_to_paint_ms", "since_start_ms", "peak_rss_mib")}
        ratios = {floor: statistics.median(a["launch_to_paint_ms"] / b["launch_to_paint_ms"]
                                           for a, b in zip(values, runs[floor]))
                  for floor in floors}
        window = f"{values[-1]['width']:.0f}x{values[-1]['height']:.0f}"
        print(f"  {name:<34} {median['launch_to_paint_ms']:>12.1f} ms "
              f"{median['since_start_ms']:>8.1f} ms {median['peak_rss_mib']:>7.1f} MiB "
              f"{values[-1]['widgets']:>7.0f} {window:>9}" +
              "".join(f" {ratios[floor]:>19.2f}x" for floor in floors))
        if name.startswith("korvane"):
            goals = [f"first paint <= 1.5x the empty C++ window {verdict(ratios[floors[0]] <= 1.5)}",
                     f"peak memory <= 40 MiB {verdict(median['peak_rss_mib'] <= 40)}"]
            if len(floors) > 1:
                goals.insert(1, f"below the empty PyQt6 window {verdict(ratios[floors[1]] < 1)}")
            print(f"    goals: {'; '.join(goals)}")


def bench_first_paint_on(platform_name, build, rounds, work, env):
    folder = os.path.join(work, platform_name)
    os.makedirs(folder)
    # bench_startup's temporary folder outlives a process the probe ends: keep it in ours.
    env = dict(env, TMPDIR=folder, LD_PRELOAD=os.path.join(build, "bench",
                                                            "libfirst_paint_probe.so"))
    sides = first_paint_sides(build, folder, env)
    runs = {name: [] for name in sides}
    for round_number in range(rounds):
        for name in rotated(list(sides), round_number):
            runs[name].append(first_paint(sides[name], env))
    print_first_paint(platform_name, runs)
    print(f"  (long history: {HISTORY_AUDIT_ENTRIES} audit entries and {HISTORY_RESERVATIONS} "
          f"reservations in the folder)")


def xvfb_display():
    """A private X server, "-nolisten tcp"; None when Xvfb is missing."""
    if not shutil.which("Xvfb"):
        return None, None
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1000x24",
                               "-nolisten", "tcp"], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as display:
        number = display.readline().strip()
    return server, f":{number}"


def window_manager(display):
    """Openbox on the display, once it has announced itself on the root window (a maximised
    window needs a window manager to be maximised); None when openbox is missing."""
    if not shutil.which("openbox") or not shutil.which("xprop"):
        return None
    env = dict(os.environ, DISPLAY=display)
    manager = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        announced = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                                   capture_output=True, text=True).stdout
        if "window id" in announced:
            return manager
        time.sleep(0.05)
    manager.terminate()
    raise RuntimeError("openbox did not start on the private X server")


def bench_first_paint(build, rounds, work):
    bench_first_paint_on("offscreen", build, rounds, work,
                         dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    if os.environ.get("DISPLAY"):
        bench_first_paint_on(f"X display {os.environ['DISPLAY']}", build, rounds, work,
                             dict(os.environ, QT_QPA_PLATFORM="xcb"))
        return
    server, display = xvfb_display()
    if not server:
        print("First paint under Xvfb: not measured (Xvfb missing)")
        return
    manager = None
    try:
        manager = window_manager(display)
        name = "Xvfb, openbox" if manager else "Xvfb without a window manager (openbox missing)"
        bench_first_paint_on(name, build, rounds, work,
                             dict(os.environ, QT_QPA_PLATFORM="xcb", DISPLAY=display))
    finally:
        for process in (manager, server):
            if process:
                process.terminate()
                process.wait()


# The simulated latency of one PowerShell run, as real Windows needs 0.3-1.5 s.
LAB_LATENCY_MS = 300


def bench_lab_latency(build, rounds, work):
    program = [os.path.join(build, "bench", "bench_lab_latency"), str(LAB_LATENCY_MS)]
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    results = [figures(run(program, env)) for _ in range(max(1, rounds // 2))]
    print(f"Lab buttons against the simulated host, {LAB_LATENCY_MS} ms per run "
          f"(medians of {len(results)})")
    for part, title in (("start", "Lab indítása"), ("stop", "Lab leállítása"),
                        ("poll10", "10 poll ticks")):
        wall = statistics.median(r[f"{part}_ms"] for r in results)
        stall = statistics.median(r[f"{part}_stall_ms"] for r in results)
        runs = statistics.median(r[f"{part}_runs"] for r in results)
        print(f"  {title}: wall {wall:.0f} ms, longest event-loop stall {stall:.0f} ms, "
              f"{runs:.0f} runs")


def bench_tool_matrix(build, rounds, work):
    program = [os.path.join(build, "bench", "bench_tool_matrix"), str(LAB_LATENCY_MS)]
    values = figures(run(program, dict(os.environ, QT_QPA_PLATFORM="offscreen")))
    print(f"Status matrix rebuild, 20 resolved tools, simulated host at {LAB_LATENCY_MS} ms per run")
    print(f"  start-up: {values['start_powershell_runs']:.0f} PowerShell runs")
    for part, title in (("unchanged", "rebuild without changes"),
                        ("one_changed", "rebuild after one file changed")):
        print(f"  {title}: {values[part + '_ms']:.0f} ms, "
              f"{values[part + '_powershell_runs']:.0f} PowerShell runs")


def port_scan_report(title, output):
    values = figures(output)
    found = dict(re.findall(r"(open_\w+)=(\S+)", output))
    print(f"  {title}: all ports at once {values['parallel_ms']:.1f} ms, one after another "
          f"{values['sequential_ms']:.1f} ms; open ports {found['open_parallel']} "
          f"(one after another: {found['open_sequential']})")


def drop_target_commands(tag):
    """Two network namespaces joined by a veth pair; the device side drops every IPv4 packet
    (ARP still answers, as a firewalled device does). Nothing changes outside the namespaces."""
    host, device = f"korvane-bench-host-{tag}", f"korvane-bench-dev-{tag}"
    near, far = f"kvb{tag}a", f"kvb{tag}b"
    setup = [
        ["ip", "netns", "add", host], ["ip", "netns", "add", device],
        ["ip", "link", "add", near, "netns", host, "type", "veth", "peer", "name", far,
         "netns", device],
        ["ip", "-n", host, "address", "add", "10.66.66.1/24", "dev", near],
        ["ip", "-n", device, "address", "add", "10.66.66.101/24", "dev", far],
        ["ip", "-n", host, "link", "set", near, "up"], ["ip", "-n", device, "link", "set", far, "up"],
        ["ip", "-n", host, "link", "set", "lo", "up"],
        ["ip", "netns", "exec", device, "nft",
         "add table inet korvane_drop; "
         "add chain inet korvane_drop input { type filter hook input priority 0; policy drop; }"],
    ]
    cleanup = [["ip", "netns", "del", device], ["ip", "netns", "del", host]]
    return host, setup, cleanup


def bench_port_scan(build, rounds, work):
    program = os.path.join(build, "bench", "bench_port_scan")
    print("Mini port scan: 11 ports, 0.25 s deadline")
    port_scan_report("loopback, 1 listening and 10 refused ports",
                     run([program, "loopback", str(rounds)]))
    if os.geteuid() != 0 or not shutil.which("nft") or not shutil.which("ip"):
        print("  dropping device: not measured (needs root, ip and nft for a network namespace "
              "with a DROP rule)")
        return
    host, setup, cleanup = drop_target_commands(str(os.getpid() % 100000))
    try:
        for command in setup:
            run(command)
        output = run(["ip", "netns", "exec", host, program, "target", "10.66.66.101", str(rounds)])
        port_scan_report("device dropping every packet (namespace 10.66.66.101 behind a veth, "
                         "nft input policy drop)", output)
    finally:
        for command in cleanup:
            subprocess.run(command, capture_output=True)


# The swept pool and the live devices in it: every fifth address, the first five spread out.
SWEEP_HOST, SWEEP_PREFIX, SWEEP_POOL = "10.66.66.1", 24, ("10.66.66.2", "10.66.66.254")
SWEEP_LIVE = {5: (10, 60, 110, 160, 210), 50: tuple(range(5, 255, 5))}


class SweepLab:
    """A lab network of namespaces only: the notebook's namespace with a bridge holding the host
    address, and one namespace per live device behind its own veth on that bridge, so that every
    device answers ARP and ping with a MAC of its own. Nothing changes outside the namespaces."""

    def __init__(self, tag):
        self.tag = tag
        self.host = f"korvane-sweep-{tag}"
        self.bridge = f"kvs{tag}br"
        self.devices = []

    def create(self):
        run(["ip", "netns", "add", self.host])
        for command in (["link", "set", "lo", "up"],
                        ["link", "add", self.bridge, "type", "bridge"],
                        ["address", "add", f"{SWEEP_HOST}/{SWEEP_PREFIX}", "dev", self.bridge],
                        ["link", "set", self.bridge, "up"]):
            run(["ip", "-n", self.host] + command)

    def add_device(self, last_octet):
        device, near, far = f"{self.host}-d{last_octet}", f"kvs{self.tag}h{last_octet}", "eth0"
        run(["ip", "netns", "add", device])
        self.devices.append(device)
        run(["ip", "-n", self.host, "link", "add", near, "type", "veth", "peer", "name", far,
             "netns", device])
        run(["ip", "-n", self.host, "link", "set", near, "master", self.bridge, "up"])
        address = SWEEP_HOST.rsplit(".", 1)[0] + f".{last_octet}/{SWEEP_PREFIX}"
        run(["ip", "-n", device, "address", "add", address, "dev", far])
        run(["ip", "-n", device, "link", "set", far, "up"])

    def live(self):
        return sorted(int(device.rsplit("-d", 1)[1]) for device in self.devices)

    def timed(self, command):
        """Wall seconds of one command in the notebook's namespace, started with a cold
        neighbour table, and its standard output."""
        run(["ip", "-n", self.host, "neigh", "flush", "dev", self.bridge])
        started = time.perf_counter()
        result = subprocess.run(["ip", "netns", "exec", self.host] + command, capture_output=True,
                                text=True)
        return time.perf_counter() - started, result.stdout

    def remove(self):
        for name in self.devices + [self.host]:
            subprocess.run(["ip", "netns", "del", name], capture_output=True)


def sweep_sides(build):
    """Each side's command over the same pool and what it found alive (last octets)."""
    program = os.path.join(build, "bench", "bench_ping_sweep")
    first, last = SWEEP_POOL
    prefix = first.rsplit(".", 1)[0]

    def octets(addresses):
        return sorted(int(address.rsplit(".", 1)[1]) for address in addresses)

    def ours_found(output):
        listed = re.search(r"found_ips=(\S*)", output).group(1)
        return octets(listed.split(",") if listed else [])

    def nmap_found(output):
        return octets(re.findall(r"^Host: (\S+) .*Status: Up", output, re.M))

    def fping_found(output):
        return octets(output.split())

    return {
        "Korvane": ([program, SWEEP_HOST, str(SWEEP_PREFIX), first, last, "{bridge}"], ours_found),
        "nmap -sn": (["nmap", "-sn", "-n", "-oG", "-", f"{first}-{last.rsplit('.', 1)[1]}"],
                     nmap_found),
        "fping -a -g": (["fping", "-a", "-g", first, last], fping_found),
    }


def bench_ping_sweep(build, rounds, work):
    print(f"Ping sweep of a /{SWEEP_PREFIX} lab pool ({SWEEP_POOL[0]}-{SWEEP_POOL[1]}): wall time "
          f"of each program in a namespace lab, Korvane's including its neighbour table read")
    missing = [tool for tool in ("ip", "nmap", "fping") if not shutil.which(tool)]
    if os.geteuid() != 0 or missing:
        print("  not measured (needs root for network namespaces" +
              (f"; missing: {', '.join(missing)}" if missing else "") + ")")
        return
    lab = SweepLab(str(os.getpid() % 100000))
    try:
        lab.create()
        for live_count, live in SWEEP_LIVE.items():
            for octet in live:
                if octet not in lab.live():
                    lab.add_device(octet)
            sweep_round_report(lab, sweep_sides(build), max(rounds, 3), live_count)
    finally:
        lab.remove()


def sweep_round_report(lab, sides, rounds, live_count):
    names = list(sides)
    ours = names[0]
    seconds = {name: [] for name in names}
    found_all = {name: True for name in names}
    inside = {"sweep_ms": [], "shared_run_ms": []}
    for turn in range(rounds):
        # Rotated, so that no side always runs first on a cold machine.
        for name in names[turn % len(names):] + names[:turn % len(names)]:
            command, found = sides[name]
            took, output = lab.timed([part.replace("{bridge}", lab.bridge) for part in command])
            seconds[name].append(took)
            found_all[name] = found_all[name] and found(output) == lab.live()
            if name == ours:
                for key, values in inside.items():
                    values.append(float(re.search(key + r"=([0-9.]+)", output).group(1)))
    figures_text = ", ".join(f"{name} {statistics.median(seconds[name]):.2f} s" for name in names)
    print(f"  {live_count} live hosts, medians of {rounds} rounds: {figures_text}")
    for name in names[1:]:
        ratios = [theirs / mine for mine, theirs in zip(seconds[ours], seconds[name])]
        print(f"    {name}/{ours} = {statistics.median(ratios):.2f} (median of per-round ratios)")
    print(f"    inside {ours}: sweep {statistics.median(inside['sweep_ms']):.0f} ms; a command on "
          f"the shared runner issued as it starts answered after "
          f"{statistics.median(inside['shared_run_ms']):.1f} ms")
    print("    found every live host: " +
          ", ".join(f"{name} {'yes' if found_all[name] else 'NO'}" for name in names))


# Rounds when the command line names none; the first-paint sides differ by a few milliseconds on
# a loaded machine.
DEFAULT_ROUNDS = 5
BENCH_ROUNDS = {bench_first_paint: 20}
BENCHES = [bench_json, bench_leases, bench_lease_continuations, bench_first_paint, bench_port_scan,
           bench_lab_latency, bench_tool_matrix, bench_ping_sweep]


def main():
    build = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else None
    only = sys.argv[3:]  # optional bench names, e.g. bench_first_paint
    with tempfile.TemporaryDirectory() as work:
        for bench in BENCHES:
            if not only or bench.__name__ in only:
                bench(build, rounds or BENCH_ROUNDS.get(bench, DEFAULT_ROUNDS), work)


if __name__ == "__main__":
    main()
