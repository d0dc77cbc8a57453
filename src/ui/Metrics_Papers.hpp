#pragma once
// The correlation matrix dialog, built at run time for the number of
// variables: the lower triangle of edit boxes named "mat<column>x<row>", ones
// on a blue read-only diagonal, the rows and columns numbered and named, and
// the buttons Continue (also Enter), Clear Data and Return to Worksheet.

#include <QPushButton>
#include <QString>
#include <QStringList>

class QLineEdit;
class QWidget;

namespace tarnwick {

inline constexpr int kMatrixBufferSize = 50;

// Working matrix owned by the caller: element [c][r] (1-based, 50 per
// stride) holds the cell of row r, column c. The dialog reads and fills it.
struct tMatrixBuffer {
    double e[kMatrixBufferSize][kMatrixBufferSize] = {};
    double& at(int c, int r) { return e[c - 1][r - 1]; }
    double at(int c, int r) const { return e[c - 1][r - 1]; }
};

// Builds the dialog over `buffer`, shows it modally and releases it when it
// closes: true when Continue accepted the matrix (now in `buffer`), false
// when the user returned to the worksheet (by its button, Escape or the close
// box). variableNames[i - 1] names row i
// and column i beside their numbers (labels "lblRowName<i>" and
// "lblColumnName<i>", and tooltips on the numbers and cells); without names,
// or for a blank one, the numbers stand alone.
bool ShowMatrixDialog(tMatrixBuffer& buffer, int columns, int rows, const QString& caption,
                      const QString& columnTitle, const QString& rowTitle, QWidget* owner, bool lowerOnly,
                      const QStringList& variableNames = {});

// The edit box of column c, row r (1-based) of the open dialog; null where the
// dialog has no such cell or no dialog is open. The buttons find the cells
// through it. Each cell's dynamic property "tag" is its zero-confirmed mark:
// 0 until the user has agreed once to leave it at 0.000, then 1.
QLineEdit* MatrixCell(int column, int row);

// "Continue": checks every cell and accepts the matrix.
class MatrixButton : public QPushButton {
    Q_OBJECT
public:
    explicit MatrixButton(QWidget* parent);
    virtual void Click();
};

// "Clear Data": sets the off-diagonal cells to 0.000 after a question.
class ClearMatrixButton : public QPushButton {
    Q_OBJECT
public:
    explicit ClearMatrixButton(QWidget* parent);
    virtual void Click();
};

// "Return to Worksheet": leaves the dialog without a matrix, as Escape and
// the close box do.
class ReturnMatrixButton : public QPushButton {
    Q_OBJECT
public:
    explicit ReturnMatrixButton(QWidget* parent);
    virtual void Click();
};

} // namespace tarnwick
