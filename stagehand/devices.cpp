// Devices, volumes and audio: the capture engine's device and resolution lists and settings.
#include "functions.h"

using namespace stagehand;

PyObject* Py_list_video_devices(PyObject*, PyObject*) {
    return engine_list_text(engine()->obs_brivo_list_video_devices(),
                            &OBSBrivoWrapper::obs_brivo_list_video_devices_free, "list video devices error");
}

PyObject* Py_list_video_resolutions(PyObject*, PyObject*) {
    return engine_list_text(engine()->obs_brivo_list_video_resolutions(),
                            &OBSBrivoWrapper::obs_brivo_list_video_resolutions_free, "list video resolutions error");
}

PyObject* Py_list_audio_devices(PyObject*, PyObject* args) {
    int input = 0;
    if (!parse(args, __func__, "i", &input)) return none();
    return engine_list_text(engine()->obs_brivo_list_audio_devices(flag(input)),
                            &OBSBrivoWrapper::obs_brivo_list_audio_devices_free, "list audio devices error");
}
