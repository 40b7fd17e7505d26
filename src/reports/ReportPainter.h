#pragma once

#include "DisplayList.h"

class QPainter;

// Draws display-list pages on any QPainter device: screen, printer, PDF, image.
namespace ReportPainter {

// Paints `page` with its top-left corner at the painter's origin, `pixelsPerMm` device pixels
// to the millimetre. Texts keep their size in millimetres whatever the device's resolution.
// `highlight` marks the text items that contain it, Turkish case-blind (the preview's find).
void paint(QPainter& painter, const Drawing::Page& page, double pixelsPerMm, const QString& highlight = {});

// The family every report text uses (Arial's metric twin).
QString fontFamily();

} // namespace ReportPainter
