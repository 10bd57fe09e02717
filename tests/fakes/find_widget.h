#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace korvane::testing {

// The child of `root` (at any depth) of type T named `name`. A missing child ends the test
// program with both names: a test that cannot find its widget must not pass quietly.
template <class T> T* find_widget(const QObject& root, const QString& name) {
    T* found = root.findChild<T*>(name);
    if (!found) {
        qFatal("find_widget: no %s named \"%s\" under %s", T::staticMetaObject.className(),
               qPrintable(name), root.metaObject()->className());
    }
    return found;
}

} // namespace korvane::testing
