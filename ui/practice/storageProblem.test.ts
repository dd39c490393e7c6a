import { describe, expect, it } from 'vitest';
import { StoredValueUnusable, WriteNotKept } from './logic/storage';
import { createStorageProblems, saveFailureReason } from './storageProblem';

describe('saveFailureReason', () => {
  it.each([
    ['a write the store did not keep', new WriteNotKept('typingProgress'), 'the last result could not be written to disk'],
    ['a full store', new DOMException('The quota has been exceeded.', 'QuotaExceededError'), 'the storage is full'],
    ['any other error', new DOMException('The operation is insecure.', 'SecurityError'), 'The operation is insecure.'],
    ['something thrown that is not an error', 'closed', 'closed'],
  ])('%s', (_label, error, reason) => {
    expect(saveFailureReason(error)).toBe(reason);
  });
});

describe('storage problems', () => {
  it('keeps the latest problem, tells listeners of a new reason only, and lets them go', () => {
    const problems = createStorageProblems();
    const heard: (string | undefined)[] = [];
    const stop = problems.subscribe(() => heard.push(problems.current()?.reason));
    expect(problems.current()).toBeNull();
    problems.report('the disk is full (No space left on device)');
    const first = problems.current();
    problems.report('the disk is full (No space left on device)');
    expect(problems.current()).toBe(first); // same object: a dismissed notice stays dismissed
    problems.reportSaveFailure(new WriteNotKept('typingProgress'));
    stop();
    problems.report('later');
    expect(heard).toEqual(['the disk is full (No space left on device)', 'the last result could not be written to disk']);
    expect(problems.current()?.reason).toBe('later');
  });
});

describe('a damaged stored value', () => {
  it('carries its key to the notice, and goes once dealt with unless another problem came since', () => {
    const problems = createStorageProblems();
    problems.reportSaveFailure(new StoredValueUnusable('storyProgress', 'null'));
    const damaged = problems.current()!;
    expect(damaged).toEqual({ reason: 'the saved progress ("storyProgress") is damaged: it holds null, not an object', damagedKey: 'storyProgress' });
    problems.resolve(damaged);
    expect(problems.current()).toBeNull();
    problems.reportSaveFailure(new StoredValueUnusable('typingProgress', 'a number'));
    const first = problems.current()!;
    problems.report('the storage is full');
    problems.resolve(first);
    expect(problems.current()?.reason).toBe('the storage is full');
  });
});
