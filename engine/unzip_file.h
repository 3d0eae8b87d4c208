// minizip's file functions for reading an older archive through the engine's
// own file layer.  minizip's defaults open the file with the C runtime's
// fopen, which on Windows takes the path in the ANSI code page and cannot open
// a name outside it; os::InputFile takes UTF-8 on every system.
#pragma once

#include <minizip/ioapi.h>

namespace zp {

// Fills `functions` for unzOpen2_64, whose "path" is then the archive's
// UTF-8 path.  Only reading is offered.
void UseEngineFileLayer(zlib_filefunc64_def& functions);

}  // namespace zp
