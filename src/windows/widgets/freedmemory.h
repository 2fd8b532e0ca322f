#pragma once

namespace velmora {

// Gives back to the system the memory that the heap keeps free for later. The C library returns
// by itself only the free memory at the top of its heap: what a large program held, once it is
// replaced, stays counted against the window, however little of it is in use.
void giveBackFreedMemory();

} // namespace velmora
