#pragma once
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace tarvix {

// Change notifications of a list, in the shape a Qt item model forwards them
// (begin/end pairs around every change). Rows are display rows, 0 at the top.
class ListObserver {
  public:
    virtual ~ListObserver() = default;
    virtual void rowsAboutToBeInserted(int /*first*/, int /*last*/) {}
    virtual void rowsInserted() {}
    virtual void rowsAboutToBeRemoved(int /*first*/, int /*last*/) {}
    virtual void rowsRemoved() {}
    virtual void aboutToReset() {}
    virtual void resetDone() {}
    virtual void cellChanged(int /*row*/, int /*column*/) {}
    virtual void headingChanged(int /*column*/) {}
};

// A list shown as a table: what a list view needs to draw it.
class TableList {
  public:
    virtual ~TableList() = default;
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual std::string cell(int row, int column) const = 0;
    virtual std::string heading(int column) const = 0;
    virtual bool rightAligned(int /*column*/) const { return false; }
    // Where a cell too long for its column is cut: a path loses its
    // beginning (the file name stays in view); anything else, unless a list
    // says otherwise, loses its end, so a memo keeps the patient ID it
    // begins with.
    virtual bool cutAtStart(int /*column*/) const { return false; }
    // Shorter forms of a cell's text, longest first, for a column too
    // narrow for the whole: the one that fits is shown (and cut, where
    // none does) in its place. None by default.
    virtual std::vector<std::string> shorterForms(int /*column*/, std::string_view /*text*/) const {
        return {};
    }

    // Observers are not owned; one must be removed before it is destroyed.
    void addObserver(ListObserver* observer) { observers_.push_back(observer); }
    void removeObserver(ListObserver* observer) {
        observers_.erase(std::remove(observers_.begin(), observers_.end(), observer),
                         observers_.end());
    }

  protected:
    template <typename Call>
    void notify(Call call) const {
        for (ListObserver* observer : observers_) call(*observer);
    }

    // Runs `change` between the reset notifications.
    template <typename Change>
    void resetWith(Change change) {
        notify([](ListObserver& o) { o.aboutToReset(); });
        change();
        notify([](ListObserver& o) { o.resetDone(); });
    }

  private:
    std::vector<ListObserver*> observers_;
};

}  // namespace tarvix
