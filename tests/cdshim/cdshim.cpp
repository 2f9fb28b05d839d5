// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A slow CD drive for the end-to-end tests, put before libcdio with LD_PRELOAD:
//   TAVUKKI_SHIM_DELAY_MS  the drive search and each open of the drive take this long;
//   TAVUKKI_SHIM_DRIVE     a CUE/BIN image the pretended drive /dev/shimcd holds, so that
//                          the machine has a drive where it has none; its tray does
//                          not open.
#include <cdio/cdio.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define SHIM_EXPORT extern "C" __attribute__((visibility("default")))

static const char shimDrive[] = "/dev/shimcd";

static void answerSlowly(void)
{
    const char *delay = getenv("TAVUKKI_SHIM_DELAY_MS");
    if (!delay)
        return;
    const long ms = atol(delay);
    timespec wait = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0) {
    }
}

SHIM_EXPORT char *cdio_get_default_device(const CdIo_t *cdio)
{
    answerSlowly();
    if (getenv("TAVUKKI_SHIM_DRIVE"))
        return strdup(shimDrive);
    char *(*real)(const CdIo_t *) = reinterpret_cast<char *(*)(const CdIo_t *)>(dlsym(RTLD_NEXT, "cdio_get_default_device"));
    return real(cdio);
}

SHIM_EXPORT CdIo_t *cdio_open(const char *source, driver_id_t driver)
{
    CdIo_t *(*real)(const char *, driver_id_t) = reinterpret_cast<CdIo_t *(*)(const char *, driver_id_t)>(dlsym(RTLD_NEXT, "cdio_open"));
    const char *image = getenv("TAVUKKI_SHIM_DRIVE");
    if (source && image && strcmp(source, shimDrive) == 0) {
        answerSlowly();
        return real(image, DRIVER_BINCUE);
    }
    return real(source, driver);
}

// The pretended drive has no tray to open.
SHIM_EXPORT driver_return_code_t cdio_eject_media_drive(const char *drive)
{
    if (drive && getenv("TAVUKKI_SHIM_DRIVE") && strcmp(drive, shimDrive) == 0)
        return DRIVER_OP_UNSUPPORTED;
    auto real = reinterpret_cast<driver_return_code_t (*)(const char *)>(dlsym(RTLD_NEXT, "cdio_eject_media_drive"));
    return real(drive);
}
