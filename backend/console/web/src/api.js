// The console's JSON operations under /console/api/. The session lives in an HTTP-only cookie
// the page cannot read; every change carries the session's CSRF token in a header, and a key
// of its own so that the same change sent twice is made once.
let csrf = '';
let onSessionEnded = () => {};

export class ApiError extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

// Called when the server says the session is over (expired, signed out elsewhere).
export function whenSessionEnds(handler) { onSessionEnded = handler; }

// A random key for one change (crypto.randomUUID needs a secure context; this does not).
export function newChangeKey() {
  const bytes = new Uint8Array(16);
  crypto.getRandomValues(bytes);
  return [...bytes].map((b) => b.toString(16).padStart(2, '0')).join('');
}

async function call(method, path, body, key) {
  const headers = { Accept: 'application/json' };
  if (body !== undefined) headers['Content-Type'] = 'application/json';
  if (method !== 'GET') headers['X-CSRF-Token'] = csrf;
  if (key) headers['Idempotency-Key'] = key;
  const response = await fetch(`/console/api/${path}`, {
    method, headers, credentials: 'same-origin', body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  let json = {};
  try { json = text ? JSON.parse(text) : {}; } catch { json = { error: text }; }
  if (!response.ok) {
    const error = new ApiError(response.status, json.error || json.ErrorMessage || `The console answered ${response.status}`);
    if (response.status === 401 && path !== 'session') onSessionEnded(error);
    throw error;
  }
  return json;
}

const q = (params) => new URLSearchParams(Object.entries(params).filter(([, v]) => v !== '' && v != null)).toString();
const seg = encodeURIComponent;

export const INSECURE_MESSAGE = 'The console needs HTTPS (or localhost): over plain http on this address the browser '
  + 'drops the session cookie, so no call would be signed in. Ask for the console\'s https address.';

export async function signIn(name, password) {
  await call('POST', 'session', { name, password });
  // The browser may have dropped the cookie (a Secure cookie over plain http): ask the server
  // whether this browser is signed in now, rather than trusting the answer above.
  try {
    return await currentOperator();
  } catch (e) {
    if (e.status === 401) throw new ApiError(401, INSECURE_MESSAGE);
    throw e;
  }
}
export async function currentOperator() {
  const me = await call('GET', 'session');
  csrf = me.csrf;
  return me;
}
export const signOut = () => call('DELETE', 'session');
export const findPlayers = (text) => call('GET', `players?${q({ q: text })}`);
export const player = (id) => call('GET', `players/${seg(id)}`);
export const ledger = (id, before, limit = 20) => call('GET', `players/${seg(id)}/ledger?${q({ before, limit })}`);
export const grant = (id, change, key) => call('POST', `players/${seg(id)}/grant`, change, key);
export const refund = (id, purchaseId, reason, key) => call('POST', `players/${seg(id)}/refund`, { purchaseId, reason }, key);
export const revokeSessions = (id, reason, key) => call('POST', `players/${seg(id)}/revoke-sessions`, { reason }, key);
export const voidMatch = (id, matchId, reason, key) => call('POST', `players/${seg(id)}/void-match`, { matchId, reason }, key);
export const seasons = () => call('GET', 'seasons');
export const catalog = () => call('GET', 'catalog');
export const metrics = () => call('GET', 'metrics');
export const audit = (filter) => call('GET', `audit?${q(filter)}`);
export const auditActions = () => call('GET', 'audit/actions');
