#pragma once

#include "app/renderer/core/Bounds.h"
