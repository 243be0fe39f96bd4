// What the layer's handles stand for. Layer-internal.
#pragma once

#include <QIcon>
#include <QPainter>

#include <string>
#include <vector>

struct IconHandle {
    QIcon icon;
};

struct DeviceContext {
    QPainter painter;
};

// The files of one drop, as the program's text.
struct DropHandle {
    std::vector<std::string> files;
};
