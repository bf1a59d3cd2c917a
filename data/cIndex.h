#pragma once
// An index of a table definition.
#include <QString>

class cIndex {
public:
    QString Name;
    QString Fields;   // column names separated by ","
    bool Primary = false;
};
