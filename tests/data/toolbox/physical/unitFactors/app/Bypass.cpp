// A length in inches as millimetres, 25.4 to the inch, written out.
double millimeters(double inches) { return inches * 25.4; }
