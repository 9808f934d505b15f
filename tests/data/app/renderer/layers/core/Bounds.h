#pragma once

#include "app/renderer/scene/Node.h"
