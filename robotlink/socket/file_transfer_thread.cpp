/*
 * Moves one file over a connected socket in chunks while another thread may pause, resume or reset
 * it. RunTransfer prepares the file, then repeats a chunk, a state update and an interruptible
 * sleep until CommitFile, Fail or a reset ends it. Both threads change the state under
 * m_stateLock, so a pause cannot slip in between the worker's check and its update. ResetTransfer
 * stops the worker before it touches the descriptors, which no lock guards.
 */
#include "robotlink/socket/file_transfer_thread.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

CFileTransferThread::CFileTransferThread(int chunkSize, ResumeShows resumeShows)
    : m_chunkSize(chunkSize), m_resumeShows(resumeShows)
{
}

CFileTransferThread::~CFileTransferThread() = default;

void CFileTransferThread::ResetTransfer()
{
    m_running = false;
    m_paused = false;
    // The thread stops before its socket and file are closed.
    m_stop.Raise();
    QORThread::Stop();
    // Lowered only now that the worker no longer waits on it; left raised, it would end the next
    // transfer at its first sleep.
    m_stop.Clear();
    if (m_socket >= 0) {
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        m_socket = -1;
    }
    if (m_file >= 0) {
        ::close(m_file);
        m_file = -1;
    }
    m_filePath.clear();
}

QString* CFileTransferThread::FileName(QString* out)
{
    if (out) *out = m_file >= 0 ? m_filePath : QString();
    return out;
}

int CFileTransferThread::PauseTransfer()
{
    std::lock_guard lock(m_stateLock);
    if (m_state != TRANSFER_RUNNING) return 0;
    m_state = TRANSFER_PAUSED;
    m_paused = true;
    return 1;
}

bool CFileTransferThread::ResumeTransfer()
{
    std::lock_guard lock(m_stateLock);
    if (m_state != TRANSFER_PAUSED) return false;
    m_paused = false;
    // Under WithNextChunk the state stays TRANSFER_PAUSED here, and RunTransfer turns it to
    // running after the next chunk.
    if (m_resumeShows == ResumeShows::AtOnce) m_state = TRANSFER_RUNNING;
    return true;
}

void CFileTransferThread::SetState(int state)
{
    std::lock_guard lock(m_stateLock);
    m_state = state;
}

void CFileTransferThread::Fail()
{
    DiscardFile();
    SetState(TRANSFER_FAILED);
    Report(TRANSFER_FAILED);
}

void CFileTransferThread::RunTransfer(int sock, const qorsocket::FileSessionTiming& timing)
{
    m_socket = sock;
    SetState(TRANSFER_RUNNING);
    m_running = true;
    if (!PrepareFile()) {
        Fail();
        return;
    }
    const int size = m_fileSize;
    if (size == 0) {
        // Nothing to move is a finished transfer.
        if (!CommitFile()) {
            Fail();
            return;
        }
        m_progress = 1.0f;
        SetState(TRANSFER_DONE);
        Report(TRANSFER_DONE);
        return;
    }

    std::vector<char> buffer(static_cast<size_t>(m_chunkSize));
    int remaining = size;
    while (m_running && remaining > 0) {
        // A resume is noticed at the next turn, so by default up to a second later.
        if (m_paused) {
            if (!m_stop.Sleep(timing.pausedTurnMs)) return;
            continue;
        }
        // Never more than the bytes still missing, never past the buffer.
        const int moved = MoveChunk(buffer.data(), std::min(remaining, m_chunkSize));
        if (moved == -2) return;
        if (moved < 0) {
            Fail();
            return;
        }
        const int done = m_bytesDone;
        // Taken from m_bytesDone, which MoveChunk advances: 2500 bytes in chunks of 1000 are asked
        // for as 1000, 1000 and 500 when each request is met in full.
        remaining = size - done;
        if (done == size && !CommitFile()) {
            Fail();
            return;
        }
        m_progress = float(done) / float(size);
        int state;
        {
            // A pause taken while the chunk moved holds until Resume.
            std::lock_guard lock(m_stateLock);
            // After a resume under WithNextChunk m_state still says paused, so only m_paused tells
            // whether the pause holds.
            const bool paused =
                m_resumeShows == ResumeShows::AtOnce ? m_state == TRANSFER_PAUSED : m_paused.load();
            state = done == size ? TRANSFER_DONE : (paused ? TRANSFER_PAUSED : TRANSFER_RUNNING);
            m_state = state;
        }
        Report(state);
        if (state == TRANSFER_DONE || !m_stop.Sleep(timing.chunkPauseMs)) return;
    }
}
