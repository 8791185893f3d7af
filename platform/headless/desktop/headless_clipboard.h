// An in-memory clipboard. The test plays the other programs: what it puts in
// and reads out is "outside" text with LF line ends, converted at this
// boundary the way a desktop backend converts (a lone LF becomes CR LF coming
// in, CR LF becomes LF going out). The logic sees only CR LF.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/clipboard.h"

class HeadlessClipboard : public Clipboard {
  public:
    // Another program copies `text` (LF line ends).
    void PutOutsideText(std::string_view text);
    // Another program empties the clipboard: no text any more.
    void ClearOutside();
    // What another program would paste now (CR LF given back as LF), or
    // nullopt when the clipboard holds no text.
    std::optional<std::string> OutsideText() const;
    // The clipboard's content as the logic sees it (CR LF), or nullopt.
    const std::optional<std::string>& InsideText() const { return text_; }

    // Open answers false while set.
    void SetRefuseOpen(bool refuse) { refuseOpen_ = refuse; }
    // HasText stays true but GetText answers nullopt while set.
    void SetWithholdData(bool withhold) { withholdData_ = withhold; }

    // Every text given by SetText, in order, as the logic passed it.
    const std::vector<std::string>& SetHistory() const { return setHistory_; }
    bool IsOpen() const { return open_; }
    int OpenCount() const { return openCount_; }
    // Calls that broke the contract: GetText, SetText or Close while not
    // open, or Open while already open.
    int Misuses() const { return misuses_; }

    bool HasText() override;
    bool Open() override;
    std::optional<std::string> GetText() override;
    void SetText(std::string_view text) override;
    void Close() override;

  private:
    std::optional<std::string> text_;
    bool refuseOpen_ = false;
    bool withholdData_ = false;
    bool open_ = false;
    int openCount_ = 0;
    int misuses_ = 0;
    std::vector<std::string> setHistory_;
};
