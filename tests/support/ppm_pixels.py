"""Pixels of a binary PPM (P6) file as 0xRRGGBB numbers, for the shell tests' picture checks."""


def read(path):
    """Answers (width, height, pixel) where pixel(x, y) is the colour at that point."""
    data = open(path, 'rb').read()
    fields, at = [], 0
    while len(fields) < 4:  # P6, width, height, maximum
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    width, height = int(fields[1]), int(fields[2])
    pixels = data[at + 1:]

    def pixel(x, y):
        i = 3 * (y * width + x)
        return pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]

    return width, height, pixel
