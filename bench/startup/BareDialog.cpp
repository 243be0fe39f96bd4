// The yardstick for the operator program's start-up: a plain Qt dialog
// with the same thirteen controls in the same places (two labels, two
// edit fields, five push buttons, four pictures), ended by Esc.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include <string>
#include <utility>

namespace {

QLabel* Picture(QDialog& dialog, const QColor& colour, const QRect& place)
{
    QPixmap pixmap(place.size());
    pixmap.fill(colour);
    auto* picture = new QLabel(&dialog);
    picture->setPixmap(pixmap);
    picture->setGeometry(place);
    return picture;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle("Bare");
    dialog.setFixedSize(347, 83);

    for (const auto& [text, y] : {std::pair{"Model Name:", 8}, std::pair{"File Name:", 33}}) {
        auto* label = new QLabel(text, &dialog);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(8, y, 75, 20);
        (new QLineEdit(&dialog))->setGeometry(90, y, 150, 20);
    }
    const std::pair<const char*, QRect> buttons[] = {
        {"Get Hardware", {12, 57, 75, 20}}, {"Start", {95, 57, 75, 20}},
        {"Stop", {177, 57, 75, 20}},        {"Shutdown", {260, 57, 75, 20}},
        {"Browse", {246, 33, 75, 20}},
    };
    for (const auto& [text, place] : buttons) {
        auto* button = new QPushButton(text, &dialog);
        button->setGeometry(place);
        button->setEnabled(text == std::string("Get Hardware") || text == std::string("Browse"));
    }
    Picture(dialog, Qt::darkBlue, {249, 8, 90, 18});
    Picture(dialog, Qt::gray, {327, 36, 12, 11});
    Picture(dialog, Qt::green, {327, 36, 12, 11})->hide();
    Picture(dialog, Qt::red, {327, 36, 12, 11})->hide();

    dialog.exec();
    return 0;
}
