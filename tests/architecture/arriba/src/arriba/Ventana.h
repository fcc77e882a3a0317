#pragma once
#include "abajo/Estado.h"
