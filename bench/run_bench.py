#!/usr/bin/env python3
"""Runs every benchmark comparison several times, alternating the two sides, and prints the
median of each side and their ratio.
Usage: run_bench.py <bench build folder> [rounds] [bench function names ...]"""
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


def startup_figures(command, env):
    launched = time.time_ns()
    output = figures(run(command, env))
    output["launch_to_paint_ms"] = (output["paint_realtime_ns"] - launched) / 1e6
    return output


def start_xvfb():
    """A private X server for the start-up comparison under X; None when Xvfb is missing."""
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


def startup_round(sides, env):
    return {name: startup_figures(command, env) for name, command in sides.items()}


def bench_startup_on(platform_name, sides, env, rounds):
    runs = {name: [] for name in sides}
    for _ in range(max(rounds, 3) * 2):
        for name, figures_of_side in startup_round(sides, env).items():
            runs[name].append(figures_of_side)
    print(f"Start-up to first paint ({platform_name}): MainWindow against an empty C++ QMainWindow "
          f"and an empty PyQt6 QMainWindow")
    for key, title in (("launch_to_paint_ms", "launch to paint"),
                       ("since_start_ms", "process age at paint")):
        full = [r[key] for r in runs["full"]]
        report(f"  {title}", [r[key] for r in runs["empty"]], full, "ms",
               our_name="empty C++ window", their_name="MainWindow")
        if "pyqt" in runs:
            report(f"  {title}", [r[key] for r in runs["pyqt"]], full, "ms",
                   our_name="empty PyQt6 window", their_name="MainWindow")
    peaks = {name: statistics.median(r["peak_rss_mib"] for r in values)
             for name, values in runs.items()}
    print("  peak resident memory (VmHWM): " +
          ", ".join(f"{name} {value:.1f} MiB" for name, value in peaks.items()))


def bench_startup(build, rounds, work):
    catalog = os.path.join(HERE, "..", "data", "app", "tool_catalog.json")
    sides = {"full": [os.path.join(build, "bench", "bench_startup"), catalog],
             "empty": [os.path.join(build, "bench", "bench_empty_window")]}
    try:
        import PyQt6  # noqa: F401
        sides["pyqt"] = [sys.executable, os.path.join(HERE, "empty_pyqt6_window.py")]
    except ImportError:
        print("  (PyQt6 missing: the empty PyQt6 window is not measured)")
    bench_startup_on("offscreen", sides, dict(os.environ, QT_QPA_PLATFORM="offscreen"), rounds)
    server, display = start_xvfb()
    if not server:
        print("Start-up under Xvfb: not measured (Xvfb missing)")
        return
    try:
        bench_startup_on("Xvfb", sides, dict(os.environ, QT_QPA_PLATFORM="xcb", DISPLAY=display),
                         rounds)
    finally:
        server.terminate()
        server.wait()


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


BENCHES = [bench_json, bench_leases, bench_lease_continuations, bench_startup, bench_port_scan,
           bench_lab_latency, bench_tool_matrix, bench_ping_sweep]


def main():
    build = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    only = sys.argv[3:]  # optional bench names, e.g. bench_startup
    with tempfile.TemporaryDirectory() as work:
        for bench in BENCHES:
            if not only or bench.__name__ in only:
                bench(build, rounds, work)


if __name__ == "__main__":
    main()
