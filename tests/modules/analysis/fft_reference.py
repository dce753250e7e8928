#!/usr/bin/python3
"""Independent check of the analyser's transforms. Each line on stdin is "kind n x... y...": n
float32 inputs x and the n outputs y of the transform under test. For each line, prints the
largest deviation of y from the reference, relative to the reference's largest magnitude:
"forward": the packed half spectrum of numpy.fft.rfft(x), conjugated (element 0 the DC term,
element 1 the value at n/2, then the real and imaginary part of each bin);
"round_trip": n/2 times x (the inverse of the forward transform)."""
import sys

import numpy


def packed_conjugate_rfft(x):
    spectrum = numpy.fft.rfft(x)
    n = len(x)
    packed = numpy.empty(n)
    packed[0] = spectrum[0].real
    packed[1] = spectrum[n // 2].real
    packed[2::2] = spectrum[1:n // 2].real
    packed[3::2] = -spectrum[1:n // 2].imag
    return packed, numpy.abs(spectrum).max()


for line in sys.stdin:
    fields = line.split()
    kind, n = fields[0], int(fields[1])
    values = numpy.array([float(v) for v in fields[2:]], dtype=numpy.float32).astype(numpy.float64)
    x, y = values[:n], values[n:]
    if kind == "forward":
        expected, largest = packed_conjugate_rfft(x)
    else:
        expected = x * (n // 2)
        largest = numpy.abs(expected).max()
    print(numpy.abs(y - expected).max() / largest)
