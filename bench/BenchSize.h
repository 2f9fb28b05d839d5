// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmarks' two sizes: the full one for a run by hand, and a tiny one (with
// TAVUKKI_BENCH_TINY set) that the test command runs so that every case keeps working.
#pragma once

#include <QtGlobal>

inline bool benchTiny()
{
    return qEnvironmentVariableIntValue("TAVUKKI_BENCH_TINY") != 0;
}

// The full figure, or the tiny one in a tiny run.
template<typename T>
T benchSize(T full, T tiny)
{
    return benchTiny() ? tiny : full;
}
