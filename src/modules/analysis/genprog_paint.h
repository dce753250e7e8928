// The parts of the "GenProg" panel's picture, each in panel coordinates: the population as
// coloured squares under a dotted track, the spectra as a spectrogram of 100 frames by 256 bands
// squeezed into 100 rows, or their difference, each with the selected band's course as a green
// line from (0, 100).
#pragma once

#include <span>

#include "platform/gfx/colour.h"

namespace platform::gfx {
class Dc;
}
struct GenProgSpectra;

// The colour-table entry of a fitness: 0 for -0.1 and worse, 99 for -0.01 and better (a
// perfect match, 0, among them), 0 for what is no number.
int GenProgColourIndex(float fitness);
// Entry 0 to 99 of the colour table, from red through yellow to green.
platform::gfx::ColourRef GenProgColour(int index);

void PaintGenProgPopulation(platform::gfx::Dc& dc, std::span<const float> fitness, int under_test);
void PaintGenProgSpectrogram(platform::gfx::Dc& dc, const GenProgSpectra& spectra, bool original, int band);
void PaintGenProgError(platform::gfx::Dc& dc, const GenProgSpectra& spectra, int band);
