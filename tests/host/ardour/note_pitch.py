#!/usr/bin/env python3
"""Prints the fundamental frequency in Hz of mono 32-bit float samples on standard input (as sox
writes them with -t f32), by the YIN difference function: the first lag whose cumulative-mean-
normalised difference falls below the threshold, refined to its local minimum and interpolated.
Prints 0 when no period is found between the given frequency limits.

    sox in.wav -t f32 -c 1 - trim 0.5 0.1 | note_pitch.py 48000
"""
import array
import sys

THRESHOLD = 0.15


def fundamental(samples, rate, low_hz=40.0, high_hz=2000.0):
    min_lag, max_lag = int(rate / high_hz), int(rate / low_hz)
    window = len(samples) - max_lag
    if window <= 0:
        return 0.0
    difference = [0.0] * (max_lag + 1)
    for lag in range(min_lag, max_lag + 1):
        total = 0.0
        for i in range(window):
            d = samples[i] - samples[i + lag]
            total += d * d
        difference[lag] = total

    # Cumulative mean normalisation over lags from 1, with lags below min_lag counted as computed.
    for lag in range(1, min_lag):
        total = 0.0
        for i in range(window):
            d = samples[i] - samples[i + lag]
            total += d * d
        difference[lag] = total
    normalised = [1.0] * (max_lag + 1)
    running = 0.0
    for lag in range(1, max_lag + 1):
        running += difference[lag]
        normalised[lag] = difference[lag] * lag / running if running > 0 else 1.0

    for lag in range(min_lag, max_lag):
        if normalised[lag] < THRESHOLD:
            while lag + 1 < max_lag and normalised[lag + 1] < normalised[lag]:
                lag += 1
            a, b, c = normalised[lag - 1], normalised[lag], normalised[lag + 1]
            shift = 0.5 * (a - c) / (a - 2 * b + c) if (a - 2 * b + c) != 0 else 0.0
            return rate / (lag + shift)
    return 0.0


def main():
    rate = float(sys.argv[1])
    samples = array.array("f")
    samples.frombytes(sys.stdin.buffer.read())
    print("%.3f" % fundamental(samples, rate))


if __name__ == "__main__":
    main()
