#pragma once
// The program's database as plug-ins reach it: by member name, like the rest
// of the host. Errors do not escape into the plug-in's code: a call that
// fails answers false (or no rows) and leaves its reason in Error.
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

class cDatabase;

class BaseDatosPlugin : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Error READ Error)

public:
    // Rows handed over by one OpenRecordset at most.
    static constexpr int MaxFilas = 100000;

    explicit BaseDatosPlugin(std::function<cDatabase*()> base, QObject* padre = nullptr);

    // Runs a statement in the program's dialect.
    Q_INVOKABLE bool Execute(const QString& sql);
    // The rows of a query, each a map of column name, in lower case (names
    // compare without regard to case), to value (Null as an invalid
    // QVariant); the first MaxFilas of them.
    Q_INVOKABLE QVariantList OpenRecordset(const QString& sql);
    // A value written as a literal of this database's statements, so that a
    // plug-in never pastes a text into SQL as it stands.
    Q_INVOKABLE QString Cita(const QVariant& valor);
    QString Error() const { return error_; }

private:
    std::function<cDatabase*()> base_;
    QString error_;
};
