#pragma once
// The "Properties" window over the process-wide file properties: project name and number,
// comments, author, company and project date. OK copies the fields into the holder, Cancel
// leaves it as it was. The window keeps its position (not its size) between runs.

#include "app/TxPropertiesDlg.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

namespace velko::gui {

class TPropertiesWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kFormName = "PropertiesForm";
    static constexpr const char* kCaption = "Properties";

    explicit TPropertiesWindow(TPropertiesForm& holder, QWidget* parent = nullptr);

    // Shows the holder's values modally; true when the user pressed OK (the holder then holds
    // the edited values).
    bool Edit();

    QLineEdit* ProjectName() const { return name_; }
    QLineEdit* ProjectNumber() const { return number_; }
    QPlainTextEdit* Description() const { return description_; }
    QLineEdit* Author() const { return author_; }
    QLineEdit* Company() const { return company_; }
    QDateEdit* Date() const { return date_; }

    // The fields from / into the holder.
    void ShowValues();
    void StoreValues();

public slots:
    void accept() override;
    void done(int r) override;

private:
    void RestorePosition();
    void SavePosition();

    TPropertiesForm& holder_;
    QLineEdit* name_;
    QLineEdit* number_;
    QPlainTextEdit* description_;
    QLineEdit* author_;
    QLineEdit* company_;
    QDateEdit* date_;
};

} // namespace velko::gui
