// The add-layer dialog (template 10056 of the resource library): the layer types the timeline
// lacks, each with a check box; OK keeps the ticked types in list order.
//
//     CAddLayerDlg dialog;
//     dialog.m_pEvent = column;
//     if (dialog.DoModal(parent) == QDialog::Accepted)
//         for (int type : dialog.SelectedTypes()) column->AddLayer(type);
//
// Rules:
// - User-interface thread only. The object outlives its runs; its window exists only while a run
//   lasts.
// - Each item's data (Qt::UserRole) is its layer type; the list is filled from the event when
//   the dialog opens, in ascending type order, every item unticked. Without an event it stays
//   empty.
// - OK replaces the selection; Cancel leaves the last one in place (the owner adds nothing then).
#pragma once

#include "common/qor_types.h"

#include <QDialog>

#include <vector>

namespace qor::motion
{

class LayerControlToolsEvent;

class CAddLayerDlg
{
public:
    static constexpr UINT IDD = 10056;
    static constexpr int IDC_LIST_LAYERS = 10062;

    LayerControlToolsEvent* m_pEvent = nullptr; // set by the owner before each run; not owned

    // Runs the dialog modally over parent: QDialog::Accepted after OK, QDialog::Rejected after
    // Cancel or when the template cannot be read.
    int DoModal(QWidget* parent);

    // The types ticked at the last OK, in list order.
    const std::vector<int>& SelectedTypes() const { return m_selectedTypes; }
    int SelectedCount() const { return int(m_selectedTypes.size()); }

private:
    void OnInitDialog(QDialog* dialog);
    void OnOK(QDialog* dialog);

    std::vector<int> m_selectedTypes;
};

} // namespace qor::motion
