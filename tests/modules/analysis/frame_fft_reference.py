#!/usr/bin/python3
"""Independent frame transforms: argv[1] holds blocks of 1024 float32 samples, argv[2] the
transform of each as 1024 float32 real parts then 1024 imaginary parts. For each block prints
"power_error bin_error": the largest difference from |numpy.fft.fft / 1024|^2 relative to the
largest reference power, and from numpy.fft.fft / 1024 relative to the largest magnitude."""
import sys
import numpy

SIZE = 1024
inputs = numpy.fromfile(sys.argv[1], dtype=numpy.float32).reshape(-1, SIZE)
outputs = numpy.fromfile(sys.argv[2], dtype=numpy.float32).reshape(-1, 2, SIZE)
for block, transform in zip(inputs, outputs):
    reference = numpy.fft.fft(block.astype(numpy.float64)) / SIZE
    measured = transform[0].astype(numpy.float64) + 1j * transform[1].astype(numpy.float64)
    power = numpy.abs(reference) ** 2
    power_error = numpy.max(numpy.abs(numpy.abs(measured) ** 2 - power)) / numpy.max(power)
    bin_error = numpy.max(numpy.abs(measured - reference)) / numpy.max(numpy.abs(reference))
    print(power_error, bin_error)
