#!/usr/bin/env python3
"""Reference peer of bench_json_store: json.load and json.dump(indent=2, ensure_ascii=False)."""
import json
import statistics
import sys
import time


def main():
    source, target, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
    loads, saves = [], []
    for _ in range(rounds):
        start = time.perf_counter()
        with open(source, encoding="utf-8") as handle:
            document = json.load(handle)
        loads.append((time.perf_counter() - start) * 1000)
        start = time.perf_counter()
        with open(target, "w", encoding="utf-8", newline="") as handle:
            json.dump(document, handle, indent=2, ensure_ascii=False)
        saves.append((time.perf_counter() - start) * 1000)
        # Freed outside the timed parts, as the C++ side frees its document.
        document = None
    print(f"load_ms={statistics.median(loads):.3f} save_ms={statistics.median(saves):.3f}")


if __name__ == "__main__":
    main()
