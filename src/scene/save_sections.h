// The tagged sections behind the event table of a save file. Writers append
// the two tag bytes and the content; readers start behind the tag. Each
// returns 0, or -1 when the content cannot be read.
#pragma once
#include <cstdint>

#include "common/byte_io.h"

// "SP": for every emitter and particle view, its index, its slot count and
// the slots of its ring (count 0 when it has no ring).
int32_t WriteSaveEmitters(ByteWriter& out);
// One "SP" section: the slots replace the ring of an emitter of the same
// slot count, each slot keeping its trail, which collapses onto the slot's
// position; any other section is read past.
int32_t ReadSaveEmitters(ByteReader& in);
// "SN": every map of the scene with its header, cells, flag and attributes.
int32_t WriteSaveMaps(ByteWriter& out);
// "SN": per map of the scene, the cells when tile image and size match, and
// always the flag and attributes.
int32_t ReadSaveMaps(ByteReader& in);
// "SM": as "SN" without flag and attributes.
int32_t ReadSaveMapCells(ByteReader& in);
// "SJ": the seven joystick records.
int32_t WriteSaveJoysticks(ByteWriter& out);
int32_t ReadSaveJoysticks(ByteReader& in);
