// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The platform's error objects. Every error the program raises derives from Exception,
// which carries the message shown in the error box and the class name shown when
// start-up fails.
#pragma once

#include <QString>
#include <exception>

class Exception : public std::exception
{
public:
    explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

    const QString &message() const { return message_; }
    virtual const char *className() const { return "Exception"; }
    const char *what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

#define TAVUKKI_ERROR_CLASS(Name, Base)                                   \
    class Name : public Base                                              \
    {                                                                     \
    public:                                                               \
        using Base::Base;                                                 \
        const char *className() const override { return #Name; }          \
    };

// Database layer: missing table or field, wrong field type, closed dataset.
TAVUKKI_ERROR_CLASS(EDatabaseError, Exception)
// The database engine refused to run a query or could not open its file.
TAVUKKI_ERROR_CLASS(EDBEngineError, EDatabaseError)
// A text that should be a number is not.
TAVUKKI_ERROR_CLASS(EConvertError, Exception)
// The media layer could not open a file on a device.
TAVUKKI_ERROR_CLASS(EMCIDeviceError, Exception)
// A picture file could not be read.
TAVUKKI_ERROR_CLASS(EInvalidGraphic, Exception)
// The settings file could not be written.
TAVUKKI_ERROR_CLASS(EIniFileException, Exception)
