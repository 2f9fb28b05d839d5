// The connection to the sound server, made early on a thread of its own.
//
// Qt Multimedia connects to the server (PulseAudio or PipeWire) the first time the sound
// devices are asked for and again the first time a sound output starts: each waits for the
// server's answers. Started before the window is built, both are done by the time the window
// plays its first word, and the window's thread does not wait for the server.
#pragma once

namespace soundserver {

// Starts connecting; call once, at start-up, before the application object exists.
void connectEarly();
// Returns once an early connection has been made; at once when none was started. Call before
// the sound devices are first asked for.
void await();

} // namespace soundserver
