// What the layer's handles stand for. Layer-internal.
#pragma once

#include <QIcon>
#include <QPainter>

struct IconHandle {
    QIcon icon;
};

struct DeviceContext {
    QPainter painter;
};
