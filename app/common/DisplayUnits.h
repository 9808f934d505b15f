#pragma once

#include <QString>
#include <QStringList>

// The units the user picks lengths in, by index: 0 inches, 1 centimetres, 2 millimetres,
// 3 points (not the order of the paper-length units). An index outside 0..3 reads as points.
// Stateless; any thread.
namespace aux {

// "Inches", "Centimeters", "Millimeters", "Points".
QStringList unitNames();
double unitToPoints(int index);
// "in", "cm", "mm" or "pt".
QString unitKey(int index);

double pointsToCentimeters(double value);
double millimetersToPoints(double value);

} // namespace aux
