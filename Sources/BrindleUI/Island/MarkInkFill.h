#pragma once

#include <QImage>

// The share of an image that its visible ink spans, in the larger of its two dimensions: a mark
// drawn at size ÷ fill shows its ink exactly `size` across whatever empty margin the image has.
// A pixel is ink from alpha 25 up; an empty, null or inkless image gives 1.
double markInkFill(const QImage &image);
