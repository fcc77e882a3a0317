#include "abajo/Estado.h"
#include "arriba/Ventana.h"
