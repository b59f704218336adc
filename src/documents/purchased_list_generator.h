#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "base/files.h"
#include "documents/purchased_list_text.h"
#include "model/element.h"
#include "sheets/document_layout.h"
#include "sheets/document_writer.h"
#include "sheets/sheet_cursor.h"

namespace bom2eskd {

/// The columns of the purchased-items sheet's table: each with the x of its texts and the
/// line that closes it on the right.
struct PurchasedListColumns {
    /// Names, kind words, headings.
    sheets::TextColumn name;
    sheets::TextColumn supplyDocument;
    /// The block the item goes into ("Куда входит").
    sheets::TextColumn decimalNumber;
    /// The quantity per block.
    sheets::NumberColumn quantity;
    /// The quantity of the item in all blocks.
    sheets::NumberColumn total;
    /// The explanation rows under a name.
    sheets::TextColumn explanation;
};

/// The layout of the purchased-items list (ВП), A3 landscape: 24 rows on sheet 1 (down to y
/// 67), 29 on later sheets (down to y 27); a new group needs six free rows.
inline constexpr sheets::DocumentLayout<PurchasedListColumns> kPurchasedListLayout = {
    {"vp_canvas.sch", "ВП", "Ведомость покупных изделий",
     "###                   Генерация ведомости покупных                    ###", " файл;",
     "Ведомость покупных изделий"},
    {259, 8, 24, 29, 6},
    {330, 10, 408, 7, 387.5, 22.5, 295, 365, 17.5},
    {{"Наименование", 32, 92 - sheets::kColumnClearance, sheets::BreakRule::Blanks},
     {"Обозначение документа на поставку", 143, 202 - sheets::kColumnClearance,
      sheets::BreakRule::Blanks},
     {"Куда входит", 277, 327 - sheets::kColumnClearance, sheets::BreakRule::Blanks},
     {331, 327, 343},
     {379, 375, 391},
     {"Наименование", 35, 92 - sheets::kColumnClearance, sheets::BreakRule::Blanks}},
};

/// Writes the purchased-items list (ВП) of the whole project and its two text lists, from the
/// list as orderPurchasedList() gives it.
class PurchasedListGenerator {
  public:
    /// The outputs go to the run's output folder; the sheet file is made from "vp_canvas.sch"
    /// in its canvas folder. `run` and `purchased` must outlive the generator.
    PurchasedListGenerator(const sheets::RunContext& run, const std::vector<Element>& purchased,
                           const QString& topDecimalNumber,
                           const sheets::DocumentOptions& options = sheets::DocumentOptions(),
                           const QString& productName = QString());
    /// Lays out and writes the sheet file, with its run-log section. Each writer returns
    /// false when its file was not written whole. A quantity that the list cannot print (see
    /// quantitiesTooLarge()) is an error line in the section, naming the component, and then
    /// none of the three files is written: earlier ones stay as they were.
    bool writeSheet();
    /// Writes the plain list "ВП.txt".
    bool writeTextList();
    /// Writes the order list "ВП_для_заказа.txt".
    bool writeOrderList();

    /// The sheets of the purchased-items list `purchased` of the project whose top block is
    /// `topDecimalNumber`, the product's name `productName` in graph 1: pure, no log, no file.
    static sheets::LaidOutSheets layOut(const std::vector<Element>& purchased,
                                        const QString& topDecimalNumber,
                                        const QString& productName = QString());
    /// Writes the laid-out sheet file (see writeDocument()).
    bool write(const sheets::LaidOutSheets& laidOut);

    /// The record block of every sheet laid out by writeSheet() (Windows-1251), in sheet order.
    const QByteArrayList& sheets() const { return laidOut_.sheets; }
    /// Where the sheet file and the two text lists go.
    const QString& sheetPath() const { return target_.outputPath; }
    const QString& textListPath() const { return textListPath_; }
    const QString& orderListPath() const { return orderListPath_; }

  private:
    const sheets::RunContext& run_;
    const std::vector<Element>& purchased_;
    QString topDecimalNumber_;
    QString productName_;
    QString textListPath_;
    QString orderListPath_;
    sheets::DocumentTarget target_;
    sheets::DocumentOptions options_;
    sheets::LaidOutSheets laidOut_;
    std::vector<QuantityTooLarge> tooLarge_;
};

}  // namespace bom2eskd
