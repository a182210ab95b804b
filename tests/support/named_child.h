#pragma once
// A window's component found by its object name, as a test reaches what a person sees.

#include <gtest/gtest.h>

#include <QObject>
#include <QString>

namespace testsupport {

// Null, and the test failed, when `owner` has no such child.
template <typename T>
T* namedChild(const QObject& owner, const QString& name) {
    T* found = owner.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << "no " << name.toStdString() << " in "
                              << owner.objectName().toStdString();
    return found;
}

template <typename T>
T* namedChild(const QObject& owner, const char* name) {
    return namedChild<T>(owner, QString::fromLatin1(name));
}

}  // namespace testsupport
