// Everything the programs use of the platform.
#pragma once

#include "platform/animation.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/dialog_buttons.h"
#include "platform/file_dialog.h"
#include "platform/files.h"
#include "platform/program_end.h"
#include "platform/resources.h"
#include "platform/window.h"
