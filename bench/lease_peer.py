#!/usr/bin/env python3
"""Reference peer of bench_leases: configparser reads <folder>/dhcpsrv.ini with the same
filtering and sort as read_leases. Usage: lease_peer.py <folder> <rounds>"""
import configparser
import hashlib
import os
import re
import statistics
import sys
import time

MAC_RE = re.compile(r"[0-9A-Fa-f]{2}(?:-[0-9A-Fa-f]{2}){5}")


def read_leases(path):
    parser = configparser.ConfigParser(strict=True, interpolation=None)
    parser.optionxform = str
    with open(path, encoding="utf-8") as handle:
        parser.read_file(handle)
    rows = []
    for name in parser.sections():
        if not MAC_RE.fullmatch(name):
            continue
        section = parser[name]
        ip = section.get("IPADDR", "").strip()
        lease_end = section.get("LeaseEnd", "").strip()
        static_flag = section.get("StaticLease", "").strip().lower()
        if not ip or (not lease_end and static_flag in ("1", "true", "yes")):
            continue
        hostname = section.get("Hostname", section.get("HOSTNAME", ""))
        rows.append((hostname, ip, name.upper(), lease_end))
    rows.sort(key=lambda row: row[1])
    return rows


def main():
    path, rounds = os.path.join(sys.argv[1], "dhcpsrv.ini"), int(sys.argv[2])
    reads = []
    for _ in range(rounds):
        rows = None  # the previous round's rows are freed outside the timing
        start = time.perf_counter()
        rows = read_leases(path)
        reads.append((time.perf_counter() - start) * 1000)
    digest = hashlib.sha256("".join("\t".join(row) + "\n" for row in rows).encode()).hexdigest()
    print(f"read_ms={statistics.median(reads):.3f} rows={len(rows)} digest={digest}")


if __name__ == "__main__":
    main()
