// Declares the C function of every row of the method table; each family file includes it,
// so every body is checked against its row.
#pragma once

#include "convert.h"
#include "methods.h"

#define STAGEHAND_DECLARE(python_name, c_function, doc) PyObject* c_function(PyObject* self, PyObject* args);
STAGEHAND_METHODS(STAGEHAND_DECLARE)
#undef STAGEHAND_DECLARE
