// Camera, window trace and media sources.
#include "functions.h"

using namespace stagehand;

PyObject* Py_list_traceable_window(PyObject*, PyObject*) {
    return engine_list_text(engine()->obs_brivo_list_traceable_window(),
                            &OBSBrivoWrapper::obs_brivo_list_traceable_window_free, "list traceable window error");
}
