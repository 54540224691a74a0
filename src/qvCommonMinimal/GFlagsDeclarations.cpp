// Flags that belong to no single module.

#include "qvCommonMinimal/FlagCategory.h"

#include <gflags/gflags.h>

DEFINE_bool(editor_modder, false, "starts the editor in modder mode");
QV_FLAG_CATEGORY(editor_modder, "editor");

DEFINE_string(freeroaming_psw, "", "Free roam server password");
QV_FLAG_CATEGORY(freeroaming_psw, "gameplay");

DEFINE_bool(no_intro, false, "Disable intro scenes");
QV_FLAG_CATEGORY(no_intro, "startup");

DEFINE_string(url, "", "Open URL with Zef protocol");
QV_FLAG_CATEGORY(url, "startup");

DEFINE_bool(use_dev_saving_mode, false, "use a bin -> json and json -> missing bin saving procedure");
QV_FLAG_CATEGORY(use_dev_saving_mode, "dev");

// "-direct" is one of the allowed launch switches; it is accepted and does nothing yet.
DEFINE_bool(direct, false, "Accepted from launch links; has no effect");
