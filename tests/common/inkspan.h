#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

// Where a text stands in a widget as drawn: the columns in which the widget
// drawn with the text differs from the widget drawn without it.
struct InkSpan
{
    int left = -1;
    int right = -1;     // last column with ink
    int width = 0;      // of the widget

    bool isEmpty() const { return left < 0; }
    // Space between the ink and the widget's left and right edges.
    int leftGap() const { return left; }
    int rightGap() const { return width - 1 - right; }

    static InkSpan between(const QImage &with, const QImage &without)
    {
        InkSpan span;
        span.width = with.width();
        const QImage a = with.convertToFormat(QImage::Format_RGB32);
        const QImage b = without.convertToFormat(QImage::Format_RGB32);
        for (int x = 0; x < a.width() && x < b.width(); ++x)
            for (int y = 0; y < a.height() && y < b.height(); ++y)
                if (a.pixel(x, y) != b.pixel(x, y)) {
                    if (span.left < 0)
                        span.left = x;
                    span.right = x;
                    break;
                }
        return span;
    }

    // Draws the widget once with an empty text and once with the text, set
    // by setText; the text is left in place.
    static InkSpan ofText(QWidget *widget, const std::function<void(const QString &)> &setText,
                          const QString &text)
    {
        setText(QString());
        const QImage without = widget->grab().toImage();
        setText(text);
        return between(widget->grab().toImage(), without);
    }
};
