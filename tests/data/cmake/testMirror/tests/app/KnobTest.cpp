#include "app/widgets/Knob.h"
